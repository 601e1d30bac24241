// SPDX-License-Identifier: MIT
// Motorbike parts. Each sits in its own pivot frame (see catalogue.h) so the bike can steer,
// spin wheels and compress its swingarm by moving whole parts.
#include <cmath>

#include "platform/render/models/mesh_kit.h"
#include "platform/render/models/model_params.h"
#include "platform/render/models/palette.h"

namespace sky::kit {
namespace {

constexpr float tau = 6.28318530718f;
using glm::vec3;
namespace pal = palette;

// Both sides of the bike: x mirrored.
vec3 mirrorX(vec3 p) { return vec3(-p.x, p.y, p.z); }

void addTwinTube(MeshData& m, vec3 a, vec3 b, float r, int sides, glm::vec4 color) {
  addTube(m, a, b, r, r, sides, color);
  addTube(m, mirrorX(a), mirrorX(b), r, r, sides, color);
}

void addEngine(MeshData& m, float forward, int style) {
  const float z = forward * 0.5f;
  addBox(m, place(vec3(0, -0.12f, z)), vec3(0.26f, 0.26f, 0.42f), pal::steel);  // crankcase
  if (style == 3) {
    // V-twin: two finned cylinders splayed fore and aft.
    addTube(m, vec3(0, -0.02f, z - 0.05f), vec3(0, 0.24f, z - 0.2f), 0.08f, 0.075f, 8, pal::chrome);
    addTube(m, vec3(0, -0.02f, z + 0.05f), vec3(0, 0.24f, z + 0.2f), 0.08f, 0.075f, 8, pal::chrome);
  } else if (style == 0 || style == 5) {
    addBox(m, place(vec3(0, 0.08f, z + 0.04f), vec3(-15, 0, 0)), vec3(0.16f, 0.24f, 0.16f), pal::steel);
  } else {
    addBox(m, place(vec3(0, 0.07f, z + 0.06f), vec3(-25, 0, 0)), vec3(0.32f, 0.22f, 0.2f), pal::steel);
  }
  if (style != 3 && style != 4) {
    // Radiator in front of the engine.
    addBox(m, place(vec3(0, 0.12f, z + 0.3f), vec3(-12, 0, 0)), vec3(0.34f, 0.3f, 0.05f), pal::black);
  }
}

}  // namespace

// Frame around the swingarm pivot at the origin, head tube top at `head`, seat rails ending at `seat`.
static void addFrameAtPivot(MeshData& m, vec3 head, vec3 seat, int style) {
  const vec3 pivot(0, 0, 0);
  const vec3 low(0, -0.28f, head.z * 0.7f);
  const vec3 back(0, -0.26f, 0.02f);
  const float spread = 0.09f;
  const float r = style == 3 ? 0.032f : 0.024f;
  // Steering head tube, always there: the fork turns inside it.
  addTube(m, head + vec3(0, 0.02f, 0), head - vec3(0, 0.2f, -0.08f), 0.045f, 0.045f, 6, pal::paint);
  const vec3 under = head - vec3(0, 0.16f, -0.06f);
  switch (style) {
    case 1:  // perimeter beams from the head to the pivot
    case 6: {
      const float w = style == 6 ? 0.14f : 0.11f;
      const float t = style == 6 ? 0.16f : 0.1f;
      const vec3 c[8] = {{w, -0.08f, 0.05f},          {-w, -0.08f, 0.05f},
                         {-0.05f, under.y, under.z},   {0.05f, under.y, under.z},
                         {w, t, -0.05f},               {-w, t, -0.05f},
                         {-0.05f, head.y, head.z},     {0.05f, head.y, head.z}};
      addHexahedron(m, c, pal::paint);
      break;
    }
    case 4:  // one big backbone
      addTube(m, head, pivot + vec3(0, 0.12f, 0), 0.06f, 0.05f, 8, pal::paint);
      break;
    default: {
      const bool twin = style != 5;
      auto tube = [&](vec3 a, vec3 b, int sides) {
        if (twin)
          addTwinTube(m, a + vec3(spread, 0, 0), b + vec3(spread, 0, 0), r, sides, pal::paint);
        else
          addTube(m, a, b, r * 1.3f, r * 1.3f, sides + 1, pal::paint);
      };
      tube(head, vec3(0, seat.y, 0.0f), 5);            // top tube
      tube(under, low, 5);                            // down tube
      tube(low, back, 4);                             // cradle under the engine
      tube(back, pivot + vec3(0, 0.05f, 0), 4);
      if (style == 2) {
        // Trellis: diagonals between the top tube and the cradle.
        for (int i = 0; i < 2; ++i) {
          const float f = (i + 0.5f) / 2.0f;
          tube(head + (vec3(0, seat.y, 0) - head) * f, low + (back - low) * f, 3);
        }
      }
    }
  }
  // Rear subframe under the seat.
  addTwinTube(m, vec3(spread, seat.y, 0.02f), seat + vec3(spread * 0.8f, 0, 0), 0.018f, 4, pal::black);
  addTwinTube(m, vec3(spread, 0.05f, -0.02f), seat + vec3(spread * 0.8f, 0, 0.1f), 0.016f, 4, pal::black);
  addEngine(m, head.z, style);
  // Foot pegs.
  addTube(m, vec3(0.13f, -0.2f, 0.05f), vec3(0.24f, -0.2f, 0.05f), 0.018f, 0.018f, 4, pal::black);
  addTube(m, vec3(-0.13f, -0.2f, 0.05f), vec3(-0.24f, -0.2f, 0.05f), 0.018f, 0.018f, 4, pal::black);
}

MeshData buildBikeWheel(const Params& p) {
  MeshData m;
  const float radius = p["radius"];
  const float width = p["width"];
  const int style = p.choice("style");
  const float tyre = width * 0.5f;
  const float rimRadius = radius - tyre * 1.6f;
  addTorus(m, glm::mat4(1), radius - tyre, tyre, 16, 5, pal::rubber);
  addTorus(m, glm::mat4(1), rimRadius, tyre * 0.35f, 16, 3, pal::chrome);
  const float hubLength = width * 0.9f;
  addTube(m, vec3(-hubLength * 0.5f, 0, 0), vec3(hubLength * 0.5f, 0, 0), radius * 0.13f, radius * 0.13f, 6,
          pal::steel);
  if (style == 1) {
    // Disc wheel: a thin closed drum filling the rim.
    addTube(m, vec3(-tyre * 0.35f, 0, 0), vec3(tyre * 0.35f, 0, 0), rimRadius, rimRadius, 16, pal::paint);
  } else {
    const int spokes = style == 0 ? 12 : 5;
    const float thickness = style == 0 ? 0.006f : 0.022f;
    for (int i = 0; i < spokes; ++i) {
      const float a = tau * float(i) / float(spokes);
      const float side = style == 0 ? (i % 2 ? 1.0f : -1.0f) * hubLength * 0.4f : 0.0f;
      const vec3 rim(0, std::cos(a) * rimRadius, std::sin(a) * rimRadius);
      const vec3 hub(side, std::cos(a + 0.3f) * radius * 0.12f, std::sin(a + 0.3f) * radius * 0.12f);
      addTube(m, hub, rim, thickness, thickness, style == 0 ? 3 : 4, style == 0 ? pal::chrome : pal::paint);
    }
  }
  // Brake disc beside the hub.
  addTube(m, vec3(hubLength * 0.3f, 0, 0), vec3(hubLength * 0.3f + 0.006f, 0, 0), radius * 0.42f, radius * 0.42f,
          8, pal::chrome);
  return m;
}

// Handlebar on the steering top: grips `half` either side, `rise` above it.
static void addHandlebar(MeshData& m, float half, float rise, int style) {
  const float gripLength = 0.12f;
  if (style == 1) {
    // Clip-ons: two short bars low on the fork tubes.
    for (float s : {1.0f, -1.0f}) {
      addTube(m, vec3(s * 0.1f, rise, 0.02f), vec3(s * (half - gripLength), rise - 0.03f, -0.05f), 0.012f, 0.012f, 5,
              pal::chrome);
    }
  } else {
    const float top = style == 2 ? rise + 0.3f : rise;
    addTube(m, vec3(0, 0, 0), vec3(0, rise * 0.6f + 0.04f, -0.02f), 0.022f, 0.022f, 5, pal::black);  // riser
    const vec3 centre(0, rise * 0.6f + 0.04f, -0.02f);
    for (float s : {1.0f, -1.0f}) {
      const vec3 bend(s * half * 0.55f, top, -0.06f);
      addTube(m, centre, bend, 0.012f, 0.012f, 5, pal::chrome);
      addTube(m, bend, vec3(s * (half - gripLength), top - (style == 2 ? 0.05f : 0), -0.1f), 0.012f, 0.012f, 5,
              pal::chrome);
    }
  }
  const float gripY = style == 2 ? rise + 0.25f : (style == 1 ? rise - 0.03f : rise);
  const float gripZ = style == 1 ? -0.05f : -0.1f;
  for (float s : {1.0f, -1.0f}) {
    const vec3 inner(s * (half - gripLength), gripY, gripZ), outer(s * half, gripY, gripZ);
    addTube(m, inner, outer, 0.018f, 0.018f, 5, pal::rubber);
    // Lever ahead of the grip, then a mirror on a stalk.
    addTube(m, inner + vec3(s * 0.01f, 0, 0.03f), outer + vec3(-s * 0.01f, -0.01f, 0.05f), 0.006f, 0.006f, 3,
            pal::steel);
    const vec3 stalkTop = inner + vec3(-s * 0.03f, 0.2f, 0.03f);
    addTube(m, inner + vec3(-s * 0.02f, 0, 0), stalkTop, 0.006f, 0.006f, 3, pal::black);
    addBox(m, place(stalkTop + vec3(0, 0.02f, 0), vec3(0, s * 15.0f, 0)), vec3(0.1f, 0.06f, 0.015f), pal::black);
  }
}

MeshData buildBikeHandlebar(const Params& p) {
  MeshData m;
  addHandlebar(m, p["width"] * 0.5f, p["rise"], p.choice("style"));
  return m;
}

MeshData buildBikeFork(const Params& p) {
  MeshData m;
  const float length = p["length"];
  const float half = p["spread"] * 0.5f;
  const int style = p.choice("style");
  const float upper = style == 1 ? 0.038f : 0.026f;
  const float lower = style == 1 ? 0.026f : 0.036f;
  for (float x : {half, -half}) {
    const vec3 top(x, 0.02f, 0), mid(x, -length * 0.55f, 0), axle(x, -length, 0);
    addTube(m, top, mid, upper, upper, 6, style == 1 ? pal::steel : pal::chrome);
    addTube(m, mid + vec3(0, 0.05f, 0), axle - vec3(0, 0.03f, 0), lower, lower, 6,
            style == 1 ? pal::chrome : pal::steel);
  }
  // Top and bottom yokes clamp the legs.
  addBox(m, place(vec3(0, -0.01f, 0)), vec3(half * 2 + 0.08f, 0.03f, 0.07f), pal::black);
  addBox(m, place(vec3(0, -0.17f, 0)), vec3(half * 2 + 0.08f, 0.04f, 0.07f), pal::black);
  if (style == 2) {
    // Chopper springer rods in front of the legs.
    addTwinTube(m, vec3(half, 0, 0.06f), vec3(half, -length * 0.9f, 0.06f), 0.012f, 5, pal::chrome);
  } else {
    // Mudguard arc over the front tyre, just above the axle.
    std::vector<SweepFrame> path;
    const float r = length * 0.42f;
    for (int i = 0; i <= 5; ++i) {
      const float a = -0.9f + 1.8f * float(i) / 5.0f;
      const vec3 radial(0, std::cos(a), std::sin(a));
      path.push_back({vec3(0, -length, 0) + radial * r, vec3(1, 0, 0), radial, r * a});
    }
    addSweep(m, rectProfile(half * 0.7f, 0, 0.015f), path, style == 0 ? pal::paint : pal::black);
  }
  addHandlebar(m, p["barWidth"] * 0.5f, style == 1 ? -0.02f : 0.08f, style);
  return m;
}

MeshData buildBikeTank(const Params& p) {
  MeshData m;
  const float length = p["length"], width = p["width"], height = p["height"];
  const int style = p.choice("style");
  // The lower part of the shell sinks into the frame; the box it fills is centred.
  const glm::vec3 radii(width * 0.5f, height * 0.75f, length * 0.5f);
  addEllipsoid(m, place(vec3(0, -0.25f * height, style == 2 ? 0.0f : length * 0.05f)), radii, 6, 10, pal::paint);
  if (style == 1) {
    // Knee dents read as darker pads on each side.
    for (float s : {1.0f, -1.0f})
      addBox(m, place(vec3(s * width * 0.42f, -height * 0.05f, -length * 0.25f), vec3(0, s * 8.0f, 0)),
             vec3(0.03f, height * 0.45f, length * 0.3f), pal::black);
  }
  if (style == 0) {
    // Stripe along the top.
    addBox(m, place(vec3(0, height * 0.5f - 0.015f, 0)), vec3(width * 0.22f, 0.035f, length * 0.7f), pal::paintShade);
  }
  addTube(m, vec3(0, height * 0.5f - 0.03f, length * 0.12f), vec3(0, height * 0.5f + 0.02f, length * 0.12f), 0.035f,
          0.035f, 8, pal::chrome);
  return m;
}

MeshData buildBikeSeat(const Params& p) {
  MeshData m;
  const float length = p["length"], width = p["width"], height = p["thickness"];
  const int style = p.choice("style");
  const float hw = width * 0.5f;
  // Built from the front edge back, then shifted so the seat's box is centred.
  auto pad = [&](float z0, float z1, float y0, float y1, float w0, float w1, glm::vec4 color) {
    z0 += length * 0.5f;
    z1 += length * 0.5f;
    y0 -= height * 0.5f;
    y1 -= height * 0.5f;
    const vec3 c[8] = {{w0, y0, z0}, {-w0, y0, z0}, {-w1, y0, z1}, {w1, y0, z1},
                       {w0 * 0.8f, y1, z0}, {-w0 * 0.8f, y1, z0}, {-w1 * 0.85f, y1, z1}, {w1 * 0.85f, y1, z1}};
    addHexahedron(m, c, color);
  };
  switch (style) {
    case 1:  // rider and passenger at two heights
      pad(0, -length * 0.55f, 0, height, hw * 0.7f, hw, pal::black);
      pad(-length * 0.55f, -length, 0, height * 1.8f, hw, hw * 0.8f, pal::black);
      break;
    case 2:  // solo seat ending in a painted cowl
      pad(0, -length * 0.6f, 0, height, hw * 0.7f, hw, pal::black);
      pad(-length * 0.6f, -length, 0, height * 2.2f, hw, hw * 0.5f, pal::paint);
      break;
    default:
      pad(0, -length, 0, height, hw * 0.75f, hw, pal::black);
  }
  // Base pan, a little wider, under the pad.
  addBox(m, place(vec3(0, -height * 0.5f - 0.015f, 0)), vec3(width * 0.95f, 0.03f, length * 0.98f), pal::rubber);
  return m;
}

MeshData buildBikeExhaust(const Params& p) {
  MeshData m;
  const float length = p["length"], radius = p["radius"], gap = p["twinGap"];
  const int style = p.choice("style");
  const float pipe = radius * 0.45f;
  const float silencer = length * (style == 3 ? 0.35f : 0.55f);
  // Silencer along z ending at -length/2; the header runs forward and in towards the engine.
  auto side = [&](float x, float y, float towardsEngine) {
    const vec3 tip(x, y, -length * 0.5f), front(x, y, -length * 0.5f + silencer);
    const vec3 bend(x + towardsEngine * 0.4f, y + (style == 1 ? 0.1f : -0.05f), length * 0.5f - 0.1f);
    const vec3 port(x + towardsEngine, y + 0.22f, length * 0.5f);
    const float frontR = style == 3 ? radius * 0.5f : radius * 0.85f;
    addTube(m, front, tip, frontR, radius, 8, pal::chrome);
    addTube(m, tip, tip - vec3(0, 0, 0.02f), radius * 0.55f, radius * 0.55f, 6, pal::black);
    addTube(m, front, bend, pipe, pipe, 5, pal::chrome);
    addTube(m, bend, port, pipe, pipe, 5, pal::chrome);
  };
  const float in = -0.08f;  // header offset towards the bike's centre line (-x for the right side)
  side(0, 0, in);
  if (style == 2) side(0, -radius * 2.1f, in);
  if (gap > 0) {
    side(-gap, 0, -in);
    if (style == 2) side(-gap, -radius * 2.1f, -in);
  }
  return m;
}

MeshData buildBikeLight(const Params& p) {
  MeshData m;
  const float r = p["radius"];
  const int kind = p.choice("kind");
  if (kind == 1) {
    addBox(m, place(vec3(0, 0, 0.02f)), vec3(r * 2.4f, r * 1.1f, 0.04f), pal::black);
    addBox(m, place(vec3(0, 0, -0.005f)), vec3(r * 2.1f, r * 0.8f, 0.012f), pal::redLamp);
    // Number plate below.
    addBox(m, place(vec3(0, -r * 1.6f, 0.01f), vec3(-10, 0, 0)), vec3(r * 2.6f, r * 1.5f, 0.01f), pal::white);
    return m;
  }
  for (float x : kind == 2 ? std::vector<float>{r * 1.1f, -r * 1.1f} : std::vector<float>{0.0f}) {
    addTube(m, vec3(x, 0, -r * 0.9f), vec3(x, 0, 0), r * 0.7f, r * 1.08f, 8, pal::black);
    addTube(m, vec3(x, 0, -0.01f), vec3(x, 0, 0.008f), r, r * 0.95f, 8, pal::lamp);
  }
  return m;
}

MeshData buildBikeFairing(const Params& p) {
  MeshData m;
  const float w = p["width"] * 0.5f, h = p["height"];
  const int style = p.choice("style");
  switch (style) {
    case 0: {  // number plate on the fork
      const vec3 c[8] = {{w * 0.6f, -h * 0.6f, 0.08f}, {-w * 0.6f, -h * 0.6f, 0.08f}, {-w * 0.6f, -h * 0.6f, 0.1f},
                         {w * 0.6f, -h * 0.6f, 0.1f},  {w * 0.5f, h * 0.1f, 0.12f},   {-w * 0.5f, h * 0.1f, 0.12f},
                         {-w * 0.5f, h * 0.1f, 0.15f}, {w * 0.5f, h * 0.1f, 0.15f}};
      addHexahedron(m, c, pal::paint);
      break;
    }
    case 2:  // round headlight cowl
      addEllipsoid(m, place(vec3(0, -h * 0.3f, 0.1f)), vec3(w * 0.6f, h * 0.35f, w * 0.6f), 5, 10, pal::paint);
      addBox(m, place(vec3(0, h * 0.05f, 0.08f), vec3(-25, 0, 0)), vec3(w * 0.9f, h * 0.25f, 0.01f), pal::glass);
      break;
    default: {  // full nose with screen; touring is taller and wider
      const float tall = style == 3 ? 1.4f : 1.0f;
      const vec3 nose[8] = {{w, -h * 0.9f, -0.1f},         {-w, -h * 0.9f, -0.1f},  {-w * 0.35f, -h * 0.7f, 0.35f},
                            {w * 0.35f, -h * 0.7f, 0.35f},  {w, h * 0.05f, -0.05f},  {-w, h * 0.05f, -0.05f},
                            {-w * 0.3f, -h * 0.25f, 0.3f},  {w * 0.3f, -h * 0.25f, 0.3f}};
      addHexahedron(m, nose, pal::paint);
      const vec3 screen[8] = {{w * 0.7f, h * 0.04f, -0.04f},       {-w * 0.7f, h * 0.04f, -0.04f},
                              {-w * 0.3f, -h * 0.24f, 0.28f},      {w * 0.3f, -h * 0.24f, 0.28f},
                              {w * 0.6f, h * 0.3f * tall, -0.1f},  {-w * 0.6f, h * 0.3f * tall, -0.1f},
                              {-w * 0.5f, h * 0.3f * tall, -0.08f}, {w * 0.5f, h * 0.3f * tall, -0.08f}};
      addHexahedron(m, screen, pal::glass);
    }
  }
  return m;
}

// Swingarm from its pivot at the origin back to the axle at (0, 0, -length).
static void addSwingarm(MeshData& m, float length, float half, int style) {
  addTube(m, vec3(-half - 0.03f, 0, 0), vec3(half + 0.03f, 0, 0), 0.03f, 0.03f, 8, pal::steel);  // pivot spindle
  if (style == 1) {
    // Single-sided arm on the left, hub carrier at the axle.
    addBox(m, place(vec3(-half, 0, -length * 0.5f)), vec3(0.05f, 0.09f, length), pal::paint);
    addTube(m, vec3(-half, 0, -length), vec3(-0.02f, 0, -length), 0.05f, 0.05f, 8, pal::steel);
  } else if (style == 2) {
    addTwinTube(m, vec3(half, 0, 0), vec3(half, 0, -length), 0.02f, 6, pal::paint);
    addTwinTube(m, vec3(half, 0.16f, -0.08f), vec3(half, 0.01f, -length), 0.015f, 5, pal::paint);
  } else {
    for (float x : {half, -half}) addBox(m, place(vec3(x, 0, -length * 0.5f)), vec3(0.04f, 0.07f, length), pal::paint);
    addBox(m, place(vec3(0, 0, -0.12f)), vec3(half * 2, 0.05f, 0.06f), pal::paint);
  }
  // Rear shock up to the frame and a chain guard on the right.
  addTube(m, vec3(0, 0.02f, -0.15f), vec3(0, 0.32f, -0.02f), 0.025f, 0.025f, 6, pal::redLamp);
  addBox(m, place(vec3(half + 0.03f, 0.06f, -length * 0.5f)), vec3(0.01f, 0.05f, length * 0.6f), pal::black);
}

MeshData buildBikeSwingarm(const Params& p) {
  MeshData m;
  addSwingarm(m, p["length"], p["width"] * 0.5f, p.choice("style"));
  return m;
}

MeshData buildBikeFrame(const Params& p) {
  const float length = p["length"], height = p["height"];
  const int style = p.choice("style");
  // Anchors in the centred frame box, matching where the bike puts its steering and axles.
  const vec3 pivot(0, -0.3f * height, -0.12f * length);
  const vec3 head(0, 0.62f * height, 0.37f * length);
  const vec3 seat(0, 0.6f * height, -0.5f * length);
  const vec3 rearAxle(0, -0.62f * height, -0.544f * length);
  MeshData local;
  addFrameAtPivot(local, head - pivot, seat - pivot, style);
  MeshData m;
  appendTransformed(m, local, place(pivot));
  if (p.choice("arm") == 1) {
    const vec3 arm = rearAxle - pivot;
    MeshData swingarm;
    addSwingarm(swingarm, glm::length(arm), std::max(0.09f, p["width"] * 0.5f), style == 4 ? 1 : (style == 2 ? 2 : 0));
    const float pitch = glm::degrees(std::atan2(arm.y, -arm.z));
    appendTransformed(m, swingarm, place(pivot, vec3(pitch, 0, 0)));
  }
  return m;
}

}  // namespace sky::kit
