// SPDX-License-Identifier: MIT
// Course traffic and the helicopter. Wheels are part of the body mesh: these vehicles slide along
// scripted paths, so nothing needs to spin but the helicopter's separate main rotor.
#include <cmath>

#include "platform/render/models/mesh_kit.h"
#include "platform/render/models/model_params.h"
#include "platform/render/models/palette.h"

namespace sky::kit {
namespace {

constexpr float tau = 6.28318530718f;
using glm::vec3;
namespace pal = palette;

// `halfTrack` runs from the centre line to the middle of the tyre, so the outer face lies half a
// `width` further out. The centre sits one radius up, which makes the tyre touch y = 0, the ground
// plane every vehicle here is built on.
void addWheelPair(MeshData& m, float z, float halfTrack, float radius, float width) {
  for (float s : {1.0f, -1.0f}) {
    const vec3 centre(s * halfTrack, radius, z);
    addTube(m, centre - vec3(width * 0.5f, 0, 0), centre + vec3(width * 0.5f, 0, 0), radius, radius, 10, pal::rubber);
    // The hub cap starts at the outer face and stands 1 cm proud of it; `s` sends it outwards on
    // both sides.
    addTube(m, centre + vec3(s * width * 0.5f, 0, 0), centre + vec3(s * (width * 0.5f + 0.01f), 0, 0), radius * 0.6f,
            radius * 0.6f, 8, pal::chrome);
  }
}

// Body with a tapered glasshouse; shared by the car and the police car.
void addCarBody(MeshData& m, float length, float width, float height, int style, glm::vec4 body,
                glm::vec4 roof) {
  // The front is +z and the origin is at ground level, midway along the car. Wheels, sill and belt
  // line scale with `height`: 1.4 m gives a wheel radius of 0.322, a sill at 0.225 and a belt at
  // 0.84.
  const float hl = length * 0.5f, hw = width * 0.5f;
  const float wheelR = height * 0.23f;
  const float sill = wheelR * 0.7f, belt = height * 0.6f;
  // Corners go bottom face first, then the top face in the same order around; the other hexahedra
  // here follow it too. The top front edge is lowered to 92% of the belt, so the bonnet slopes
  // down.
  const vec3 lower[8] = {{hw, sill, -hl},           {-hw, sill, -hl},           {-hw, sill, hl},
                         {hw, sill, hl},            {hw, belt, -hl + 0.05f},    {-hw, belt, -hl + 0.05f},
                         {-hw, belt * 0.92f, hl - 0.1f}, {hw, belt * 0.92f, hl - 0.1f}};
  addHexahedron(m, lower, body);
  if (style == 2) {
    // Pick-up: cab only over the front half, open bed behind it.
    const vec3 cab[8] = {{hw * 0.95f, belt, -hl * 0.1f},  {-hw * 0.95f, belt, -hl * 0.1f},
                         {-hw * 0.95f, belt, hl * 0.45f}, {hw * 0.95f, belt, hl * 0.45f},
                         {hw * 0.85f, height, -hl * 0.05f}, {-hw * 0.85f, height, -hl * 0.05f},
                         {-hw * 0.85f, height, hl * 0.2f},  {hw * 0.85f, height, hl * 0.2f}};
    // The cab is one block with no separate roof panel, so a single blend of roof and glass colour
    // stands for both.
    addHexahedron(m, cab, glm::mix(roof, pal::glass, 0.6f));
    addBox(m, place(vec3(0, belt + 0.12f, -hl + 0.05f)), vec3(width * 0.96f, 0.24f, 0.06f), body);
  } else {
    // Style 1 carries the cabin back to the tail, while other values leave a boot. With `hl` = 2
    // the cabin's base starts at -2.0 for style 1 and at -1.2 otherwise.
    const float rear = style == 1 ? -hl + 0.1f : -hl * 0.55f;
    const vec3 cabin[8] = {{hw * 0.95f, belt, rear - 0.1f},   {-hw * 0.95f, belt, rear - 0.1f},
                           {-hw * 0.95f, belt, hl * 0.35f},   {hw * 0.95f, belt, hl * 0.35f},
                           {hw * 0.82f, height, rear + 0.15f}, {-hw * 0.82f, height, rear + 0.15f},
                           {-hw * 0.82f, height, hl * 0.05f},  {hw * 0.82f, height, hl * 0.05f}};
    addHexahedron(m, cabin, pal::glass);
    // The panel overlaps the cabin's top edges by a few centimetres. With `hl` = 2 and `rear` =
    // -1.1 the top runs from -0.95 to 0.1 and the panel from -0.98 to 0.12.
    addBox(m, place(vec3(0, height + 0.01f, (rear + hl * 0.05f) * 0.5f + 0.07f)),
           vec3(width * 0.8f, 0.04f, hl * 0.05f - rear - 0.1f), roof);
  }
  for (float s : {1.0f, -1.0f}) {
    addBox(m, place(vec3(s * hw * 0.65f, belt * 0.8f, hl + 0.01f)), vec3(hw * 0.4f, 0.1f, 0.04f), pal::lamp);
    addBox(m, place(vec3(s * hw * 0.7f, belt * 0.85f, -hl - 0.01f)), vec3(hw * 0.35f, 0.1f, 0.04f), pal::redLamp);
  }
  // Bumpers reach 7 cm past each end, so the finished mesh is 14 cm longer than `length`.
  addBox(m, place(vec3(0, sill + 0.05f, hl + 0.03f)), vec3(width * 0.98f, 0.14f, 0.08f), pal::black);
  addBox(m, place(vec3(0, sill + 0.05f, -hl - 0.03f)), vec3(width * 0.98f, 0.14f, 0.08f), pal::black);
  // The track scales with the car but the tyre width does not. At a width of 1.8 the hub caps end
  // at 0.894, inside the 0.9 side; at 1.6 they reach 0.808, just past 0.8.
  addWheelPair(m, hl * 0.62f, hw * 0.86f, wheelR, 0.22f);
  addWheelPair(m, -hl * 0.62f, hw * 0.86f, wheelR, 0.22f);
}

}  // namespace

MeshData buildCar(const Params& p) {
  MeshData m;
  addCarBody(m, p["length"], p["width"], p["height"], p.choice("style"), pal::paint, pal::paintShade);
  return m;
}

MeshData buildPoliceCar(const Params& p) {
  MeshData m;
  const float length = p["length"], width = p["width"], height = p["height"];
  // The style is fixed at 0 here, so the doors and light bar below are laid out for that cabin
  // alone.
  addCarBody(m, length, width, height, 0, pal::black, pal::white);
  // White doors over the black body and the light bar on the roof.
  for (float s : {1.0f, -1.0f})
    addBox(m, place(vec3(s * width * 0.5f, height * 0.42f, 0)), vec3(0.02f, height * 0.3f, length * 0.42f), pal::white);
  const float bar = width * 0.28f;
  addBox(m, place(vec3(0, height + 0.05f, -length * 0.1f)), vec3(width * 0.7f, 0.05f, 0.22f), pal::black);
  addBox(m, place(vec3(bar, height + 0.12f, -length * 0.1f)), vec3(bar * 0.9f, 0.1f, 0.2f), pal::redLamp);
  addBox(m, place(vec3(-bar, height + 0.12f, -length * 0.1f)), vec3(bar * 0.9f, 0.1f, 0.2f), pal::blueLamp);
  return m;
}

MeshData buildTruck(const Params& p) {
  MeshData m;
  const float length = p["length"], width = p["width"], height = p["height"];
  const float hl = length * 0.5f, hw = width * 0.5f;
  // `chassis` is the height of the frame's centre line. The frame is 0.3 thick, so cab and trailer
  // both start at `chassis + 0.15`, its top face.
  const float wheelR = 0.5f, chassis = 0.75f;
  // An 8 m truck gets the full 2.3 m cab, a 6 m one only 1.8 m, which keeps room for the trailer.
  const float cabLength = std::min(2.3f, length * 0.3f);
  addBox(m, place(vec3(0, chassis, 0)), vec3(width * 0.7f, 0.3f, length * 0.98f), pal::black);
  // Cab over the front axle.
  const float cabZ = hl - cabLength * 0.5f;
  addBox(m, place(vec3(0, chassis + 0.15f + (height * 0.78f - chassis) * 0.5f, cabZ)),
         vec3(width, height * 0.78f - chassis, cabLength), pal::paint);
  addBox(m, place(vec3(0, height * 0.62f, hl + 0.01f)), vec3(width * 0.9f, height * 0.2f, 0.04f), pal::glass);
  for (float s : {1.0f, -1.0f}) {
    addBox(m, place(vec3(s * hw * 0.75f, chassis + 0.35f, hl + 0.02f)), vec3(0.3f, 0.15f, 0.04f), pal::lamp);
    addBox(m, place(vec3(s * (hw + 0.08f), height * 0.6f, hl - 0.2f)), vec3(0.05f, 0.3f, 0.2f), pal::black);  // mirrors
  }
  // Box trailer behind the cab, a little taller.
  const float boxLength = length - cabLength - 0.3f;
  // The 0.3 taken off `boxLength` is the gap behind the cab: at 8 m the box ends at z = 1.4 and
  // the cab begins at 1.7. The box top comes out at exactly `height`.
  addBox(m, place(vec3(0, chassis + 0.15f + (height - chassis - 0.15f) * 0.5f, -hl + boxLength * 0.5f)),
         vec3(width, height - chassis - 0.15f, boxLength), pal::white);
  addBox(m, place(vec3(0, chassis + 0.4f, -hl + boxLength * 0.5f)), vec3(width + 0.02f, 0.3f, boxLength * 0.98f),
         pal::paintShade);  // side stripe
  for (float s : {1.0f, -1.0f})
    addBox(m, place(vec3(s * hw * 0.8f, chassis + 0.3f, -hl - 0.01f)), vec3(0.25f, 0.12f, 0.04f), pal::redLamp);
  addWheelPair(m, hl - cabLength * 0.5f, hw * 0.85f, wheelR, 0.35f);
  addWheelPair(m, -hl + boxLength * 0.3f, hw * 0.85f, wheelR, 0.35f);
  // The rear axles are 1.1 apart and the tyres 1.0 across, leaving 0.1 between them; a larger
  // `wheelR` needs wider spacing.
  addWheelPair(m, -hl + boxLength * 0.3f + 1.1f, hw * 0.85f, wheelR, 0.35f);
  return m;
}

MeshData buildHelicopter(const Params& p) {
  MeshData m;
  const float length = p["length"], r = p["bodyRadius"];
  const float skid = 0.5f;                 // skid height under the cabin (m)
  const vec3 cabin(0, skid + r, length * 0.5f - r * 1.6f);
  addEllipsoid(m, place(cabin), vec3(r * 0.95f, r, r * 1.7f), 8, 12, pal::paint);
  addEllipsoid(m, place(cabin + vec3(0, r * 0.15f, r * 0.75f)), vec3(r * 0.8f, r * 0.7f, r * 1.0f), 5, 10, pal::glass);
  // Tail boom to the fin and tail rotor.
  const vec3 tail(0, skid + r * 1.35f, -length * 0.5f);
  // The boom starts inside the cabin ellipsoid, which hides the joint.
  addTube(m, cabin + vec3(0, r * 0.3f, -r * 1.2f), tail, r * 0.35f, r * 0.12f, 8, pal::paint);
  addBox(m, place(tail + vec3(0, r * 0.4f, 0.2f), vec3(-20, 0, 0)), vec3(0.08f, r * 0.9f, r * 0.5f), pal::paintShade);
  addBox(m, place(tail + vec3(0.0f, 0, 0.8f)), vec3(r * 1.1f, 0.06f, r * 0.35f), pal::paintShade);  // stabiliser
  // The sideways offset keeps the hub clear of the fin, whose half thickness is 0.04.
  const vec3 hub = tail + vec3(0.14f, r * 0.45f, 0.15f);
  addTube(m, hub - vec3(0.06f, 0, 0), hub + vec3(0.06f, 0, 0), 0.08f, 0.08f, 6, pal::steel);
  // Each box is centred on the hub, so two of them at right angles make four blades.
  for (int i = 0; i < 2; ++i)
    addBox(m, place(hub + vec3(0.06f, 0, 0), vec3(90.0f * float(i) + 30, 0, 0)), vec3(0.02f, r * 1.2f, 0.12f),
           pal::black);
  // Engine housing and mast up to where the main rotor mounts.
  addBox(m, place(vec3(0, skid + r * 2 - 0.05f, cabin.z - r * 0.6f)), vec3(r * 0.9f, r * 0.45f, r * 1.6f), pal::paintShade);
  // The mast stands at x = z = 0 whatever the cabin's position, and its top is at `skid + r * 2 +
  // 0.3`, or 2.8 for a radius of 1. Moving it means moving the separate rotor as well.
  addTube(m, vec3(0, skid + r * 2, 0), vec3(0, skid + r * 2 + 0.3f, 0), 0.12f, 0.1f, 8, pal::steel);
  // Skids and their struts.
  for (float s : {1.0f, -1.0f}) {
    const float x = s * r * 0.9f;
    addTube(m, vec3(x, 0.05f, cabin.z - r * 1.8f), vec3(x, 0.05f, cabin.z + r * 1.8f), 0.05f, 0.05f, 6, pal::black);
    // The struts lean inwards and end just inside the cabin ellipsoid, so changing these factors
    // can leave them short of the hull.
    for (float dz : {-r * 0.9f, r * 0.9f})
      addTube(m, vec3(x, 0.05f, cabin.z + dz), vec3(s * r * 0.55f, skid + r * 0.4f, cabin.z + dz), 0.04f, 0.04f, 5,
              pal::black);
  }
  return m;
}

MeshData buildHelicopterRotor(const Params& p) {
  MeshData m;
  const float radius = p["radius"];
  const int blades = p.choice("blades");
  addTube(m, vec3(0, -0.1f, 0), vec3(0, 0.15f, 0), 0.22f, 0.18f, 10, pal::steel);
  for (int i = 0; i < blades; ++i) {
    // Three blades give 0, 120 and 240 degrees. A count of zero or less skips the loop, so nothing
    // is divided by it and only the hub remains.
    const float a = 360.0f * float(i) / float(blades);
    // Each blade is pitched a few degrees about its own length.
    const glm::mat4 at = place(vec3(0), vec3(0, a, 0)) * place(vec3(radius * 0.5f + 0.1f, 0.05f, 0), vec3(6, 0, 0));
    // The centre offset and this length put the blade between 0.2 and `radius` from the axis.
    addBox(m, at, vec3(radius - 0.2f, 0.05f, 0.32f), pal::black);
  }
  (void)tau;
  return m;
}

}  // namespace sky::kit
