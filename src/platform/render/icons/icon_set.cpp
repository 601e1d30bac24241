// SPDX-License-Identifier: MIT
#include "platform/render/icons/icon_set.h"

#include <map>

#include "platform/render/icons/icon_shapes.h"
#include "platform/render/procedural_content.h"

namespace sky {
namespace {

using namespace icons;
using glm::vec2;
// Defines the icons as lists of filled and stroked shapes in unit-box coordinates, held in one
// table keyed by sprite name. The table is built on first use and stays unchanged afterwards; name
// listing, lookup and registration all read from it. Small helpers assemble the icons that share a
// body, such as the two speakers and the two pedals. Registration hands an IconLibrary a builder
// for each entry, so that library can serve the same drawings without going through the table
// again.
constexpr float pi = 3.14159265359f;

// Lets a table entry be written as a plain braced list of paths; the list is moved into the icon
// rather than copied again.
VectorIcon of(std::vector<IconPath> paths) { return VectorIcon{std::move(paths)}; }

// Starts with the speaker body shared by the sound icons, then appends what tells them apart: two
// sound waves or a cross. The extras come last because paths are painted in list order, so they
// would land on top where they overlap the body. The argument is taken by value, which is why its
// paths can be moved out.
VectorIcon speaker(std::vector<IconPath> extra) {
  std::vector<IconPath> paths = {fill({{0.12f, 0.38f}, {0.3f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.3f, 0.62f},
                                      {0.12f, 0.62f}})};
  for (auto& p : extra) paths.push_back(std::move(p));
  return of(std::move(paths));
}

VectorIcon pedal(float halfWidth) {
  const float l = 0.5f - halfWidth, r = 0.5f + halfWidth;
  std::vector<IconPath> paths = {roundRect({l, 0.12f}, {r, 0.88f}, 0.08f)};
  // Each groove stops 0.07 short of the plate's sides, so halfWidth has to be above 0.07 or the
  // ends would meet or swap over. For the throttle the grooves run from x = 0.41 to 0.59.
  for (float y : {0.3f, 0.45f, 0.6f, 0.75f}) paths.push_back(line({{l + 0.07f, y}, {r - 0.07f, y}}, 0.05f, dark));
  return of(std::move(paths));
}

// Returns the one shared table. In each entry later paths cover earlier ones, so dark details
// follow the white shape they sit on; a fill is a single outline and cannot have a hole, so
// openings such as the keyhole are painted dark instead. Angles grow clockwise because y points
// down: an arc from pi to 2 * pi passes through the top, which is how the lock gets its shackle.
const std::map<std::string, VectorIcon>& iconTable() {
  // Being a local static, the map is built once, on the first call, even if several threads arrive
  // together. It is never modified afterwards, so pointers to its icons stay valid until the
  // program's statics are destroyed.
  static const std::map<std::string, VectorIcon> all = {
      {"icon-play", of({fill({{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}})})},
      {"icon-pause", of({roundRect({0.25f, 0.18f}, {0.42f, 0.82f}, 0.04f), roundRect({0.58f, 0.18f}, {0.75f, 0.82f}, 0.04f)})},
      {"icon-home", of({fill({{0.5f, 0.12f}, {0.9f, 0.5f}, {0.78f, 0.5f}, {0.78f, 0.86f}, {0.6f, 0.86f}, {0.6f, 0.62f},
                              {0.4f, 0.62f}, {0.4f, 0.86f}, {0.22f, 0.86f}, {0.22f, 0.5f}, {0.1f, 0.5f}})})},
      {"icon-restart", of({arc({0.5f, 0.52f}, 0.3f, -pi * 0.35f, pi * 1.45f, 0.1f),
                           fill({{0.56f, 0.08f}, {0.8f, 0.24f}, {0.58f, 0.4f}})})},
      {"icon-next", of({fill({{0.2f, 0.2f}, {0.66f, 0.5f}, {0.2f, 0.8f}}), roundRect({0.68f, 0.2f}, {0.8f, 0.8f}, 0.03f)})},
      {"icon-prev", of({fill({{0.8f, 0.2f}, {0.8f, 0.8f}, {0.34f, 0.5f}}), roundRect({0.2f, 0.2f}, {0.32f, 0.8f}, 0.03f)})},
      {"icon-sound-on", speaker({arc({0.52f, 0.5f}, 0.16f, -pi * 0.3f, pi * 0.3f, 0.07f),
                                 arc({0.52f, 0.5f}, 0.3f, -pi * 0.3f, pi * 0.3f, 0.07f)})},
      {"icon-sound-off", speaker({line({{0.64f, 0.36f}, {0.9f, 0.64f}}, 0.08f), line({{0.9f, 0.36f}, {0.64f, 0.64f}}, 0.08f)})},
      {"icon-coin", of({disc({0.5f, 0.5f}, 0.4f, gold), ring({0.5f, 0.5f}, 0.3f, 0.06f, deepGold),
                        roundRect({0.45f, 0.3f}, {0.55f, 0.7f}, 0.03f, deepGold)})},
      {"icon-lock", of({arc({0.5f, 0.42f}, 0.18f, pi, 2 * pi, 0.09f), line({{0.32f, 0.42f}, {0.32f, 0.5f}}, 0.09f),
                        line({{0.68f, 0.42f}, {0.68f, 0.5f}}, 0.09f), roundRect({0.2f, 0.48f}, {0.8f, 0.9f}, 0.06f),
                        disc({0.5f, 0.64f}, 0.06f, dark), fill({{0.47f, 0.66f}, {0.53f, 0.66f}, {0.55f, 0.8f}, {0.45f, 0.8f}}, dark)})},
      {"icon-garage", of({fill({{0.5f, 0.1f}, {0.92f, 0.36f}, {0.92f, 0.9f}, {0.08f, 0.9f}, {0.08f, 0.36f}}),
                          fill({{0.2f, 0.46f}, {0.8f, 0.46f}, {0.8f, 0.9f}, {0.2f, 0.9f}}, dark),
                          line({{0.24f, 0.56f}, {0.76f, 0.56f}}, 0.04f), line({{0.24f, 0.66f}, {0.76f, 0.66f}}, 0.04f),
                          line({{0.24f, 0.76f}, {0.76f, 0.76f}}, 0.04f)})},
      {"icon-trophy", of({fill({{0.26f, 0.12f}, {0.74f, 0.12f}, {0.7f, 0.4f}, {0.58f, 0.54f}, {0.42f, 0.54f}, {0.3f, 0.4f}}, gold),
                          arc({0.26f, 0.28f}, 0.12f, pi * 0.5f, pi * 1.5f, 0.06f, gold),
                          arc({0.74f, 0.28f}, 0.12f, -pi * 0.5f, pi * 0.5f, 0.06f, gold),
                          fill({{0.45f, 0.54f}, {0.55f, 0.54f}, {0.57f, 0.72f}, {0.43f, 0.72f}}, gold),
                          roundRect({0.3f, 0.72f}, {0.7f, 0.88f}, 0.03f, deepGold)})},
      {"icon-star", of({fill(starPoints({0.5f, 0.54f}, 0.42f, 0.18f), gold)})},
      {"icon-throttle", pedal(0.16f)},
      {"icon-brake", pedal(0.32f)},
      {"icon-left", of({fill({{0.1f, 0.5f}, {0.5f, 0.14f}, {0.5f, 0.36f}, {0.88f, 0.36f}, {0.88f, 0.64f}, {0.5f, 0.64f},
                              {0.5f, 0.86f}})})},
      {"icon-right", of({fill({{0.9f, 0.5f}, {0.5f, 0.86f}, {0.5f, 0.64f}, {0.12f, 0.64f}, {0.12f, 0.36f}, {0.5f, 0.36f},
                               {0.5f, 0.14f}})})},
      {"icon-nitro", of({fill({{0.5f, 0.06f}, {0.74f, 0.38f}, {0.8f, 0.62f}, {0.7f, 0.84f}, {0.5f, 0.94f}, {0.3f, 0.84f},
                               {0.2f, 0.62f}, {0.3f, 0.44f}, {0.38f, 0.56f}, {0.42f, 0.3f}}, flame),
                         fill({{0.52f, 0.42f}, {0.64f, 0.62f}, {0.62f, 0.8f}, {0.5f, 0.88f}, {0.38f, 0.8f}, {0.38f, 0.66f}}, flameCore)})},
      {"icon-handbrake", of({ring({0.5f, 0.5f}, 0.26f, 0.07f), arc({0.5f, 0.5f}, 0.4f, pi * 0.75f, pi * 1.25f, 0.07f),
                             arc({0.5f, 0.5f}, 0.4f, -pi * 0.25f, pi * 0.25f, 0.07f),
                             line({{0.44f, 0.64f}, {0.44f, 0.36f}, {0.54f, 0.36f}}, 0.06f),
                             arc({0.54f, 0.43f}, 0.07f, -pi * 0.5f, pi * 0.5f, 0.06f),
                             line({{0.54f, 0.5f}, {0.44f, 0.5f}}, 0.06f)})},
      {"icon-steering-wheel", of({ring({0.5f, 0.5f}, 0.38f, 0.09f), disc({0.5f, 0.5f}, 0.1f),
                                  line({{0.14f, 0.46f}, {0.86f, 0.46f}}, 0.08f), line({{0.5f, 0.5f}, {0.5f, 0.86f}}, 0.08f)})},
      {"icon-buttons", of({disc({0.5f, 0.2f}, 0.13f), disc({0.8f, 0.5f}, 0.13f), disc({0.5f, 0.8f}, 0.13f),
                           disc({0.2f, 0.5f}, 0.13f)})},
      {"icon-video", of({roundRect({0.08f, 0.26f}, {0.66f, 0.74f}, 0.07f), fill({{0.7f, 0.5f}, {0.92f, 0.3f}, {0.92f, 0.7f}}),
                         fill({{0.3f, 0.38f}, {0.48f, 0.5f}, {0.3f, 0.62f}}, dark)})},
      {"icon-close", of({line({{0.22f, 0.22f}, {0.78f, 0.78f}}, 0.12f), line({{0.78f, 0.22f}, {0.22f, 0.78f}}, 0.12f)})},
      {"icon-gift", of({roundRect({0.14f, 0.46f}, {0.86f, 0.9f}, 0.03f), roundRect({0.08f, 0.32f}, {0.92f, 0.46f}, 0.03f),
                        fill({{0.45f, 0.32f}, {0.55f, 0.32f}, {0.55f, 0.9f}, {0.45f, 0.9f}}, dark),
                        ring({0.38f, 0.22f}, 0.09f, 0.05f), ring({0.62f, 0.22f}, 0.09f, 0.05f)})},
      {"icon-calendar", of({roundRect({0.12f, 0.18f}, {0.88f, 0.88f}, 0.06f),
                            fill({{0.12f, 0.3f}, {0.88f, 0.3f}, {0.88f, 0.38f}, {0.12f, 0.38f}}, dark),
                            line({{0.3f, 0.1f}, {0.3f, 0.26f}}, 0.07f), line({{0.7f, 0.1f}, {0.7f, 0.26f}}, 0.07f),
                            disc({0.3f, 0.52f}, 0.05f, dark), disc({0.5f, 0.52f}, 0.05f, dark), disc({0.7f, 0.52f}, 0.05f, dark),
                            disc({0.3f, 0.72f}, 0.05f, dark), disc({0.5f, 0.72f}, 0.05f, dark)})},
      {"icon-camera", of({roundRect({0.08f, 0.3f}, {0.92f, 0.82f}, 0.07f),
                          fill({{0.34f, 0.3f}, {0.4f, 0.18f}, {0.6f, 0.18f}, {0.66f, 0.3f}}),
                          disc({0.5f, 0.56f}, 0.18f, dark), disc({0.5f, 0.56f}, 0.1f)})},
      {"icon-leaderboard", of({roundRect({0.08f, 0.5f}, {0.34f, 0.88f}, 0.03f), roundRect({0.37f, 0.22f}, {0.63f, 0.88f}, 0.03f),
                               roundRect({0.66f, 0.62f}, {0.92f, 0.88f}, 0.03f)})},
      {"icon-achievements", of({fill({{0.3f, 0.06f}, {0.44f, 0.06f}, {0.56f, 0.4f}, {0.44f, 0.46f}}),
                                fill({{0.56f, 0.06f}, {0.7f, 0.06f}, {0.56f, 0.46f}, {0.44f, 0.4f}}),
                                disc({0.5f, 0.64f}, 0.28f, gold), fill(starPoints({0.5f, 0.65f}, 0.18f, 0.08f), deepGold)})},
      {"icon-quit", of({arc({0.5f, 0.54f}, 0.32f, -pi * 0.3f, pi * 1.3f, 0.1f), line({{0.5f, 0.1f}, {0.5f, 0.5f}}, 0.1f)})},
      {"icon-settings", [] {
         // Gear outline with eight teeth, drawn as a stroke so the hub needs no hole.
         std::vector<glm::vec2> pts;
         // Four points make one tooth and the gap after it, so 32 points give eight teeth.
         for (int i = 0; i < 32; ++i) {
           // The half step puts the first point at 5.6 degrees and the last at 354.4, so the
           // outline does not repeat its starting point.
           const float a = 2 * pi * (float(i) + 0.5f) / 32.0f;
           // Points go in pairs: 0 and 1 lie on the outer radius 0.4, 2 and 3 on the inner 0.3, 4
           // and 5 on the outer again. Each pair forms the flat top of a tooth or the floor of a
           // gap.
           const float r = (i / 2) % 2 ? 0.3f : 0.4f;
           pts.push_back(vec2(0.5f, 0.5f) + r * vec2(std::cos(a), std::sin(a)));
         }
         // The ring is used only for its closed stroke of width 0.07. Its circle of radius 0.1 is
         // thrown away when the tooth points replace it on the next line; the visible hub is the
         // separate ring added in the return.
         IconPath gear = ring({0.5f, 0.5f}, 0.1f, 0.07f);
         gear.points = pts;
         return of({gear, ring({0.5f, 0.5f}, 0.12f, 0.07f)});
       }()},
      {"icon-shop", of({line({{0.06f, 0.16f}, {0.2f, 0.16f}, {0.3f, 0.66f}, {0.8f, 0.66f}}, 0.07f),
                        fill({{0.22f, 0.26f}, {0.9f, 0.26f}, {0.82f, 0.56f}, {0.28f, 0.56f}}),
                        disc({0.36f, 0.82f}, 0.07f), disc({0.74f, 0.82f}, 0.07f)})},
      {"icon-check", of({line({{0.16f, 0.52f}, {0.4f, 0.76f}, {0.86f, 0.24f}}, 0.12f)})},
      // Menu and tutorial extras.
      {"icon-back", of({arc({0.56f, 0.56f}, 0.26f, -pi * 0.5f, pi * 0.5f, 0.1f),
                        line({{0.56f, 0.3f}, {0.3f, 0.3f}}, 0.1f), fill({{0.1f, 0.3f}, {0.34f, 0.12f}, {0.34f, 0.48f}})})},
      {"icon-rate", of({fill(starPoints({0.5f, 0.54f}, 0.42f, 0.18f), gold),
                        fill(starPoints({0.5f, 0.55f}, 0.2f, 0.09f), deepGold)})},
      {"icon-more", of({disc({0.2f, 0.5f}, 0.1f), disc({0.5f, 0.5f}, 0.1f), disc({0.8f, 0.5f}, 0.1f)})},
      {"icon-shield", of({fill({{0.5f, 0.08f}, {0.86f, 0.2f}, {0.82f, 0.56f}, {0.5f, 0.92f}, {0.18f, 0.56f}, {0.14f, 0.2f}})})},
      {"icon-privacy", of({fill({{0.5f, 0.08f}, {0.86f, 0.2f}, {0.82f, 0.56f}, {0.5f, 0.92f}, {0.18f, 0.56f}, {0.14f, 0.2f}}),
                           roundRect({0.38f, 0.44f}, {0.62f, 0.64f}, 0.03f, dark),
                           arc({0.5f, 0.44f}, 0.08f, pi, 2 * pi, 0.05f, dark)})},
      {"icon-plus", of({roundRect({0.42f, 0.14f}, {0.58f, 0.86f}, 0.04f), roundRect({0.14f, 0.42f}, {0.86f, 0.58f}, 0.04f)})},
      {"icon-dot", of({disc({0.5f, 0.5f}, 0.3f)})},
      {"icon-hand", of({roundRect({0.42f, 0.08f}, {0.56f, 0.56f}, 0.07f),
                        roundRect({0.28f, 0.44f}, {0.78f, 0.9f}, 0.12f),
                        roundRect({0.56f, 0.36f}, {0.68f, 0.56f}, 0.06f),
                        roundRect({0.68f, 0.4f}, {0.8f, 0.58f}, 0.06f)})},
  };
  return all;
}

}  // namespace

// Names come out in the map's sorted order, so icon-achievements is first whatever the order of
// the table entries. The list is made once and shared, and callers get a reference to it.
const std::vector<std::string>& iconNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, icon] : iconTable()) out.push_back(name);
    return out;
  }();
  return names;
}

// The match is exact and case-sensitive, prefix included: "icon-play" is found while "play" gives
// null. The icon still belongs to the table, so the caller must not delete it.
const VectorIcon* findIcon(std::string_view name) {
  const auto& all = iconTable();
  // The map compares std::string keys only, so the view is copied into a temporary string for the
  // search.
  auto it = all.find(std::string(name));
  return it == all.end() ? nullptr : &it->second;
}

// Adds every table entry to the library. A builder already registered there under one of these
// names is replaced and its cached icon dropped, so custom versions have to be added after this
// call.
void registerVectorIcons(IconLibrary& library) {
  // Each builder owns a copy of its icon and returns a fresh copy when called, so neither the
  // library nor its icons refer back to the table.
  for (const auto& [name, icon] : iconTable()) library.add(name, [copy = icon] { return copy; });
}

}  // namespace sky
