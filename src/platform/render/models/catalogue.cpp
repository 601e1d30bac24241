// SPDX-License-Identifier: MIT
#include "platform/render/models/catalogue.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/render/models/finishes.h"
#include "platform/render/models/model_params.h"

namespace sky {
namespace {

// Turns a model name and a positional list of floats into a mesh, driven by one static table that
// pairs a public description with a builder function. buildModel() finds the row by name, wraps
// the floats in kit::Params, which fills gaps and clamps, runs the row's builder and then assigns
// finishes if the name has a set. checkModelParams() walks the same ranges but only reports, so a
// list it complains about can still be built. Registration and the collision functions all go
// through buildModel(), so both uses share one path. The table is filled on first use and stays
// constant, which keeps pointers into it valid.
struct Row {
  // The half of the row that callers may see: findModel() points straight at it, and
  // modelCatalogue() copies it.
  ModelEntry entry;
  // Called with values already defaulted and clamped. Rows may share a builder: the four rider
  // limb capsules all use buildRiderLimb and differ in their default sizes and ranges.
  kit::ModelBuildFn build;
};

// The one table of models: names, what they read, and how many triangles they may cost.
const std::vector<Row>& rows() {
  using namespace kit;
  // Braces fill the structs by position: name, summary, triangle budget, closed flag, parameters,
  // then the builder outside the entry. A parameter is name, unit, fallback, min, max. Callers
  // also pass values by position, so inserting or reordering parameters changes the meaning of
  // existing lists, while appending one leaves them working through its fallback. Keep min <= max,
  // because std::clamp has undefined behaviour otherwise, and keep the fallback inside the range,
  // because it is clamped too.
  static const std::vector<Row> table = {
      // Bike parts. Seven bikes pick shapes with `style` and paint with the renderer's tint.
      {{"bike-frame", "tube frame, engine, radiator, foot pegs and (optionally) the swingarm", 560, true,
        {{"length", "m (z extent, centred)", 1.25f, 0.6f, 2.2f},
         {"height", "m (y extent, centred)", 0.45f, 0.2f, 1.0f},
         {"width", "m (x extent of the engine)", 0.22f, 0.12f, 0.5f},
         {"style", "0 cradle, 1 perimeter beam, 2 trellis, 3 cruiser V-twin, 4 backbone, 5 single cradle, 6 monocoque", 0, 0, 6},
         {"arm", "0 no swingarm, 1 swingarm to the rear axle at (0, -0.62 height, -0.544 length)", 1, 0, 1}}},
       buildBikeFrame},
      {{"bike-wheel", "tyre on a rim with spokes, cast spokes or a disc", 560, true,
        {{"radius", "m (outer tyre radius)", 0.33f, 0.15f, 0.8f},
         {"width", "m (tyre width)", 0.12f, 0.04f, 0.4f},
         {"style", "0 wire spokes, 1 disc, 2 five cast spokes", 0, 0, 2}}},
       buildBikeWheel},
      {{"bike-fork", "two fork legs, yokes, mudguard and the handlebar", 440, true,
        {{"length", "m (steering top to axle, along -y)", 0.7f, 0.3f, 1.6f},
         {"barWidth", "m (handlebar, grip end to grip end)", 0.6f, 0.3f, 1.1f},
         {"style", "0 conventional + flat bar, 1 upside-down + clip-ons, 2 chopper springer + ape hanger", 0, 0, 2},
         {"spread", "m (between leg centres)", 0.2f, 0.1f, 0.4f}}},
       buildBikeFork},
      {{"bike-handlebar", "bar with grips, levers and mirrors", 220, true,
        {{"width", "m (grip end to grip end)", 0.72f, 0.4f, 1.1f},
         {"rise", "m (grips above the steering top)", 0.1f, -0.1f, 0.5f},
         {"style", "0 flat bar, 1 clip-ons, 2 ape hanger", 0, 0, 2}}},
       buildBikeHandlebar},
      {{"bike-tank", "fuel tank with cap, centred", 220, true,
        {{"length", "m", 0.5f, 0.2f, 1.0f},
         {"height", "m", 0.24f, 0.08f, 0.5f},
         {"width", "m", 0.3f, 0.15f, 0.6f},
         {"style", "0 slim with stripe, 1 sculpted with knee pads, 2 teardrop", 0, 0, 2}}},
       buildBikeTank},
      {{"bike-seat", "seat pad on a base, centred, optional tail cowl", 160, true,
        {{"length", "m", 0.55f, 0.2f, 1.2f},
         {"thickness", "m", 0.08f, 0.03f, 0.3f},
         {"width", "m", 0.26f, 0.15f, 0.5f},
         {"style", "0 long flat, 1 stepped two-up, 2 solo with tail cowl", 0, 0, 2}}},
       buildBikeSeat},
      {{"bike-exhaust", "silencer centred on the origin (tip at z = -length / 2) with its header pipe", 480, true,
        {{"length", "m (silencer and header along z)", 0.6f, 0.2f, 1.6f},
         {"radius", "m (silencer)", 0.05f, 0.02f, 0.15f},
         {"style", "0 low, 1 high, 2 twin shotgun, 3 short megaphone", 0, 0, 3},
         {"twinGap", "m (0 = one side; else a mirrored copy this far towards -x)", 0, 0, 1}}},
       buildBikeExhaust},
      {{"bike-light", "lamp housing with a bright lens", 160, true,
        {{"radius", "m (lens)", 0.08f, 0.02f, 0.25f},
         {"kind", "0 round headlamp, 1 tail light, 2 twin headlamps", 0, 0, 2}}},
       buildBikeLight},
      {{"bike-fairing", "front bodywork around the steering head", 260, true,
        {{"width", "m", 0.45f, 0.2f, 0.9f},
         {"height", "m", 0.45f, 0.1f, 0.9f},
         {"style", "0 number plate, 1 full sport, 2 round cowl, 3 touring screen", 0, 0, 3}}},
       buildBikeFairing},
      {{"bike-swingarm", "rear arm with shock and chain guard", 200, true,
        {{"length", "m (pivot to axle)", 0.58f, 0.3f, 1.0f},
         {"width", "m (between arms)", 0.24f, 0.12f, 0.4f},
         {"style", "0 twin box, 1 single-sided, 2 tubular", 0, 0, 2}}},
       buildBikeSwingarm},
      // Rider parts: each hangs from its joint so a rig of bones can carry it.
      {{"rider-helmet", "helmet shell with dark visor", 300, true,
        {{"radius", "m", 0.15f, 0.08f, 0.3f},
         {"style", "0 full face, 1 motocross with peak, 2 open face", 0, 0, 2}}},
       buildRiderHelmet},
      {{"rider-head", "head on a neck (for riders without helmet)", 160, true,
        {{"radius", "m", 0.11f, 0.06f, 0.2f}}},
       buildRiderHead},
      {{"rider-torso", "jacketed chest tapering to the waist", 160, true,
        {{"length", "m (waist to neck base)", 0.52f, 0.3f, 0.8f},
         {"width", "m (shoulders)", 0.4f, 0.25f, 0.6f},
         {"depth", "m", 0.22f, 0.12f, 0.4f}}},
       buildRiderTorso},
      {{"rider-pelvis", "hips block", 80, true,
        {{"width", "m", 0.34f, 0.2f, 0.5f},
         {"height", "m", 0.16f, 0.08f, 0.3f},
         {"depth", "m", 0.2f, 0.12f, 0.35f}}},
       buildRiderPelvis},
      {{"rider-upperarm", "capsule from shoulder", 90, true,
        {{"length", "m", 0.3f, 0.15f, 0.5f}, {"radius", "m", 0.055f, 0.02f, 0.12f}}},
       buildRiderLimb},
      {{"rider-forearm", "capsule from elbow", 90, true,
        {{"length", "m", 0.28f, 0.15f, 0.5f}, {"radius", "m", 0.045f, 0.02f, 0.1f}}},
       buildRiderLimb},
      {{"rider-hand", "glove: palm block and thumb, fingers down -y, palm faces -x", 60, true,
        {{"length", "m (wrist to finger tips)", 0.18f, 0.08f, 0.3f}, {"width", "m", 0.09f, 0.04f, 0.15f}}},
       buildRiderHand},
      {{"rider-thigh", "capsule from hip", 90, true,
        {{"length", "m", 0.44f, 0.25f, 0.7f}, {"radius", "m", 0.075f, 0.03f, 0.15f}}},
       buildRiderLimb},
      {{"rider-shin", "capsule from knee", 90, true,
        {{"length", "m", 0.44f, 0.25f, 0.7f}, {"radius", "m", 0.06f, 0.03f, 0.12f}}},
       buildRiderLimb},
      {{"rider-boot", "boot from ankle, sole below, toe +z", 80, true,
        {{"length", "m (heel to toe)", 0.28f, 0.15f, 0.4f},
         {"height", "m (ankle to sole)", 0.12f, 0.06f, 0.3f},
         {"width", "m", 0.11f, 0.06f, 0.2f}}},
       buildRiderBoot},
      // Course pieces.
      {{"ramp-straight", "deck with striped side rails, rising over its length", 520, true,
        {{"length", "m", 20, 1, 200},
         {"width", "m", 6, 1, 40},
         {"rise", "m (deck end above its start)", 0, -100, 100},
         {"railHeight", "m (0 = no rails)", 0.8f, 0, 5}}},
       buildRampStraight},
      {{"ramp-curve", "curved banked deck with rails", 1250, true,
        {{"radius", "m (centre line)", 20, 2, 500},
         {"angle", "deg (positive turns towards +x)", 90, -360, 360},
         {"width", "m", 6, 1, 40},
         {"bank", "deg (outer edge raised)", 0, -60, 60},
         {"rise", "m (end above start)", 0, -100, 100},
         {"railHeight", "m (0 = no rails)", 0.8f, 0, 5}}},
       buildRampCurve},
      {{"kicker", "take-off ramp curving up to a lip, from ground at z = 0 to `height` at z = length", 160, true,
        {{"length", "m", 4, 0.5f, 40}, {"width", "m", 4, 0.5f, 40}, {"height", "m", 1.5f, 0.1f, 20}}},
       buildKicker},
      {{"landing", "landing slope from `height` at z = 0 (short flat top) easing down to 0 at z = length", 180, true,
        {{"length", "m", 8, 0.5f, 80}, {"width", "m", 5, 0.5f, 40}, {"height", "m", 2, 0.1f, 30}}},
       buildLanding},
      {{"loop", "full loop with rails; exit at (shift, 0, ahead) heading +z (platform/math/loop_path.h)", 1800, true,
        {{"radius", "m", 8, 2, 50},
         {"width", "m", 5, 1, 20},
         {"shift", "m (sideways offset of the exit)", 6, 0, 40},
         {"railHeight", "m", 0.6f, 0, 3}}},
       buildLoop},
      {{"pillar", "support column with cap plate and footing", 110, true,
        {{"height", "m (downwards from the origin)", 10, 0.5f, 500}, {"radius", "m", 0.6f, 0.1f, 5}}},
       buildPillar},
      {{"container", "corrugated shipping container with doors", 700, true,
        {{"length", "m (z)", 12, 2, 20}, {"width", "m (x)", 2.5f, 1, 5}, {"height", "m", 2.6f, 1, 5}}},
       buildContainer},
      {{"fence", "posts and rails with a mesh panel, along x", 420, true,
        {{"length", "m (x)", 10, 1, 100}, {"height", "m", 1.2f, 0.3f, 5}}},
       buildFence},
      {{"truck", "cab-over truck with box trailer", 900, true,
        {{"length", "m", 10, 5, 20}, {"width", "m", 2.5f, 1.8f, 3.5f}, {"height", "m", 3.6f, 2.5f, 5}}},
       buildTruck},
      {{"car", "saloon car with glasshouse and wheels", 560, true,
        {{"length", "m", 4.3f, 3, 6}, {"width", "m", 1.8f, 1.4f, 2.4f}, {"height", "m", 1.45f, 1.1f, 2.2f},
         {"style", "0 saloon, 1 hatchback, 2 pick-up", 0, 0, 2}}},
       buildCar},
      {{"police-car", "black and white saloon with red/blue light bar (light bar at y = height + 0.1)", 640, true,
        {{"length", "m", 4.6f, 3, 6}, {"width", "m", 1.85f, 1.4f, 2.4f}, {"height", "m", 1.5f, 1.1f, 2.2f}}},
       buildPoliceCar},
      {{"helicopter", "fuselage, tail boom, tail rotor and skids; main rotor mount at (0, 2 x bodyRadius + 0.8, 0)", 760, true,
        {{"length", "m (nose to tail)", 11, 5, 25}, {"bodyRadius", "m", 1.2f, 0.6f, 3}}},
       buildHelicopter},
      {{"helicopter-rotor", "hub and blades in the x-z plane", 160, true,
        {{"radius", "m", 5.5f, 1, 15}, {"blades", "count", 4, 2, 6}}},
       buildHelicopterRotor},
      {{"finish-arch", "two posts and a checkered banner", 520, true,
        {{"width", "m (between posts)", 12, 2, 60}, {"height", "m", 6, 2, 30}}},
       buildFinishArch},
      {{"checkpoint-flag", "pole with a flag (paint it with the tint) and a foot plate", 120, true,
        {{"height", "m", 3, 0.5f, 10}, {"flagWidth", "m", 1.2f, 0.2f, 4}}},
       buildCheckpointFlag},
      {{"ground", "far plane facing +y, gently shaded grid", 300, false,
        {{"size", "m (square side)", 2000, 10, 20000}, {"style", "0 land, 1 water, 2 plain: the tint alone", 0, 0, 2}}},
       buildGround},
      {{"box", "box centred on the origin (unit cube by default)", 12, true,
        {{"sizeX", "m", 1, 0.001f, 1000}, {"sizeY", "m", 1, 0.001f, 1000}, {"sizeZ", "m", 1, 0.001f, 1000}}},
       buildBox},
      {{"sphere", "sphere centred on the origin", 400, true,
        {{"radius", "m", 0.5f, 0.001f, 1000}, {"detail", "count (rings; sides are twice)", 8, 3, 10}}},
       buildSphere},
      {{"cylinder", "capped cylinder along y, centred", 130, true,
        {{"radius", "m", 0.5f, 0.001f, 1000}, {"height", "m", 1, 0.001f, 1000}, {"sides", "count", 16, 3, 32}}},
       buildCylinder},
      {{"quad", "rectangle in the x-y plane facing -z", 2, false,
        {{"width", "m", 1, 0.001f, 1000}, {"height", "m", 1, 0.001f, 1000}}},
       buildQuad},
  };
  // Returning a reference to the static, not a copy, is what lets findRow() and findModel() hand
  // out pointers that outlive the call.
  return table;
}

// Linear scan with an exact, case-sensitive match. If two rows had the same name, the first would
// win and the second could not be reached by name.
const Row* findRow(std::string_view name) {
  // The loop variable has to be a reference: with a copy, the returned address would point at a
  // local that is already gone.
  for (const auto& row : rows())
    if (name == row.entry.name) return &row;
  return nullptr;
}

}  // namespace

// These are copies, so an entry here has a different address from the one findModel() returns for
// the same name. Compare entries by name, not by pointer.
const std::vector<ModelEntry>& modelCatalogue() {
  // The lambda runs once, on the first call, and pulls in rows() itself, so neither function
  // depends on the initialisation order of globals.
  static const std::vector<ModelEntry> entries = [] {
    std::vector<ModelEntry> out;
    for (const auto& row : rows()) out.push_back(row.entry);
    return out;
  }();
  return entries;
}

const ModelEntry* findModel(std::string_view name) {
  const Row* row = findRow(name);
  // Points into the static table: the caller must not free it and may keep it.
  return row ? &row->entry : nullptr;
}

// Gathers every problem before returning instead of stopping at the first. For "box" with {2, 0,
// 1, 5} the message first reports 4 params where 3 are taken, then param 1 (sizeY), whose 0 lies
// below the minimum of 0.001.
std::string checkModelParams(std::string_view name, const std::vector<float>& params) {
  const ModelEntry* entry = findModel(name);
  if (!entry) return fmt::format("mesh \"{}\": no such model", name);
  std::string problems;
  // Puts the separator before every problem except the first, so the joined text has no leading or
  // trailing "; ".
  auto add = [&](const std::string& text) { problems += (problems.empty() ? "" : "; ") + text; };
  // Only a surplus is reported. A short list is valid, since the missing values take their
  // fallbacks.
  if (params.size() > entry->params.size())
    add(fmt::format("{} params given, it takes {}", params.size(), entry->params.size()));
  // Both bounds are needed: surplus values have no ModelParam to compare with, and missing ones
  // have no value to read.
  for (size_t i = 0; i < params.size() && i < entry->params.size(); ++i) {
    const ModelParam& p = entry->params[i];
    // The finite test catches NaN, which would slip through the two range tests because each
    // comparison with it is false.
    if (!std::isfinite(params[i]) || params[i] < p.min || params[i] > p.max)
      add(fmt::format("param {} ({}) is {}, expected {} to {} {}", i, p.name, params[i], p.min, p.max, p.unit));
  }
  // The model name is added only when there is something to report, so callers can test for
  // success with empty().
  return problems.empty() ? problems : fmt::format("mesh \"{}\": {}", name, problems);
}

MeshData buildModel(std::string_view name, const std::vector<float>& params) {
  const Row* row = findRow(name);
  if (!row) return {};
  // The Params object is a temporary that lives until this statement ends, so a builder must copy
  // out what it needs and not keep a reference to it.
  MeshData m = row->build(kit::Params(row->entry, params));
  // The set is used only when finishSetFor() reports one for this name; otherwise the mesh is
  // returned just as the builder made it.
  if (kit::FinishSet set; kit::finishSetFor(name, set)) kit::assignFinishes(m, set);
  return m;
}

// Does not look at the closed flag, so it also builds open models such as "ground".
// courseCollisionTriangles() is the variant that refuses them.
MeshData buildCourseCollision(std::string_view name, const std::vector<float>& params) {
  return buildModel(name, params);
}

void registerModelMeshes(MeshLibrary& library) {
  for (const auto& row : rows()) {
    // The lambda captures its own copy of this string because the local ends with each iteration,
    // while the stored builder may run much later. The row is looked up again by name on each
    // build.
    const std::string name = row.entry.name;
    library.add(name, [name](const std::vector<float>& params) { return buildModel(name, params); });
  }
}

namespace kit {

// Stores exactly one value per declared parameter, in the same order, which operator[] relies on
// when it uses one index for both lists. Surplus values are ignored. For "car" with {10, NaN},
// length is clamped to 6, width falls back to 1.8, and height and style take 1.45 and 0.
Params::Params(const ModelEntry& entry, const std::vector<float>& values) : entry_(entry) {
  for (size_t i = 0; i < entry.params.size(); ++i) {
    const ModelParam& p = entry.params[i];
    // The size test must come first, as it guards the read of values[i]. A non-finite value counts
    // as missing, so infinity gives the fallback and not the maximum, whereas a huge finite number
    // is clamped to the maximum.
    const float v = i < values.size() && std::isfinite(values[i]) ? values[i] : p.fallback;
    values_.push_back(std::clamp(v, p.min, p.max));
  }
}

// Builders read parameters by name, so they don't depend on the position in the row. Each access
// is a string search through the list.
float Params::operator[](std::string_view name) const {
  for (size_t i = 0; i < entry_.params.size(); ++i)
    if (name == entry_.params[i].name) return values_[i];
  // An undeclared name yields 0 without any error, so a name in a builder must match the table's
  // spelling exactly.
  return 0;
}

// Rounds to the nearest integer, halves away from zero: 1.4 gives 1 and 1.5 gives 2. Clamping came
// earlier, so with whole-number limits the result stays in range: a bike-frame style of 9 is
// already 6 here.
int Params::choice(std::string_view name) const { return static_cast<int>(std::lround((*this)[name])); }

}  // namespace kit
bool courseCollisionTriangles(std::string_view name, const std::vector<float>& params,
                              std::vector<glm::vec3>& vertices, std::vector<int>& indices) {
  const ModelEntry* entry = findModel(name);
  // Tested before building, so a refused name costs no mesh work and leaves both output vectors
  // untouched.
  if (!entry || !entry->closed) return false;
  const MeshData m = buildCourseCollision(name, params);
  // Replaces whatever the caller's vector held; nothing is appended, so the indices can be used
  // without an offset.
  vertices = m.positions;
  // Copying by iterator converts each index to int, whichever integer type the mesh stores.
  indices.assign(m.indices.begin(), m.indices.end());
  // A mesh without triangles also counts as failure, but by now both outputs have been
  // overwritten, so check the result before using them.
  return !indices.empty();
}

}  // namespace sky
