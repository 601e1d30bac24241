// SPDX-License-Identifier: MIT
// Rider parts, each hanging from the joint a rig bone sits at, so an animated or ragdoll pose
// only has to move whole parts.
#include "platform/render/models/mesh_kit.h"
#include "platform/render/models/model_params.h"
#include "platform/render/models/palette.h"

namespace sky::kit {
namespace {

using glm::vec3;
namespace pal = palette;

// Capsule from a down -y by `length`: a tapered tube with round ends.
void addCapsule(MeshData& m, float length, float r0, float r1, glm::vec4 color) {
  const vec3 a(0, 0, 0), b(0, -length, 0);
  addTube(m, a, b, r0, r1, 7, color);
  // The ends sit inside the neighbouring joints, so coarse caps do (and pay for the piping).
  addEllipsoid(m, place(a), vec3(r0), 2, 7, color);
  addEllipsoid(m, place(b), vec3(r1), 2, 7, color);
}

}  // namespace

MeshData buildRiderLimb(const Params& p) {
  MeshData m;
  const float r = p["radius"], length = p["length"];
  addCapsule(m, length, r, r * 0.8f, pal::paint);
  // White piping down both sides, as on riding leathers: it shows the limbs' swing from behind.
  for (float side : {1.0f, -1.0f})
    addBox(m, place(vec3(side * r * 0.86f, -length * 0.5f, 0)), vec3(0.012f, length * 0.75f, r * 0.4f), pal::white);
  return m;
}

MeshData buildRiderHelmet(const Params& p) {
  MeshData m;
  const float r = p["radius"];
  const int style = p.choice("style");
  const vec3 centre(0, r * 0.85f, 0);
  addEllipsoid(m, place(centre), vec3(r * 0.95f, r, r * 1.05f), 7, 12, pal::paint);
  if (style == 2) {
    // Open face: the face shows beneath a short visor band.
    addEllipsoid(m, place(centre + vec3(0, -r * 0.2f, r * 0.55f)), vec3(r * 0.6f, r * 0.55f, r * 0.45f), 4, 8, pal::skin);
    addBox(m, place(centre + vec3(0, r * 0.35f, r * 0.95f), vec3(-20, 0, 0)), vec3(r * 1.3f, r * 0.12f, r * 0.1f),
           pal::black);
  } else {
    // Visor across the front, tilted back.
    const vec3 c[8] = {{r * 0.8f, centre.y - r * 0.25f, r * 0.7f},  {-r * 0.8f, centre.y - r * 0.25f, r * 0.7f},
                       {-r * 0.7f, centre.y - r * 0.2f, r * 1.08f}, {r * 0.7f, centre.y - r * 0.2f, r * 1.08f},
                       {r * 0.8f, centre.y + r * 0.35f, r * 0.65f}, {-r * 0.8f, centre.y + r * 0.35f, r * 0.65f},
                       {-r * 0.7f, centre.y + r * 0.3f, r * 1.0f},  {r * 0.7f, centre.y + r * 0.3f, r * 1.0f}};
    addHexahedron(m, c, pal::glass);
  }
  if (style == 1) {
    // Motocross: a peak over the visor and a jutting chin guard.
    addBox(m, place(centre + vec3(0, r * 0.7f, r * 0.85f), vec3(-15, 0, 0)), vec3(r * 1.2f, r * 0.06f, r * 0.7f),
           pal::paintShade);
    addBox(m, place(centre + vec3(0, -r * 0.65f, r * 0.95f), vec3(20, 0, 0)), vec3(r * 0.7f, r * 0.35f, r * 0.4f),
           pal::paintShade);
  }
  return m;
}

MeshData buildRiderHead(const Params& p) {
  MeshData m;
  const float r = p["radius"];
  addTube(m, vec3(0, 0, 0), vec3(0, r * 0.6f, 0), r * 0.45f, r * 0.42f, 7, pal::skin);
  addEllipsoid(m, place(vec3(0, r * 1.25f, 0.01f)), vec3(r * 0.85f, r, r * 0.95f), 6, 10, pal::skin);
  addBox(m, place(vec3(0, r * 1.35f, r * 0.85f)), vec3(r * 0.9f, r * 0.18f, r * 0.1f), pal::black);  // eyes
  return m;
}

MeshData buildRiderTorso(const Params& p) {
  MeshData m;
  const float length = p["length"], hw = p["width"] * 0.5f, hd = p["depth"] * 0.5f;
  // Waist block below.
  const vec3 waist[8] = {{hw * 0.7f, 0, -hd * 0.9f},           {-hw * 0.7f, 0, -hd * 0.9f},
                         {-hw * 0.7f, 0, hd * 0.9f},           {hw * 0.7f, 0, hd * 0.9f},
                         {hw * 0.75f, length * 0.5f, -hd * 0.8f}, {-hw * 0.75f, length * 0.5f, -hd * 0.8f},
                         {-hw * 0.75f, length * 0.5f, hd * 0.8f}, {hw * 0.75f, length * 0.5f, hd * 0.8f}};
  addHexahedron(m, waist, pal::paint);
  // A rounded chest over it, wider than deep, that also makes the shoulders.
  addEllipsoid(m, place(vec3(0, length * 0.66f, 0)), vec3(hw, length * 0.34f, hd * 1.05f), 5, 10, pal::paint);
  addTube(m, vec3(0, length * 0.9f, 0), vec3(0, length, 0), hd * 0.55f, hd * 0.5f, 7, pal::black);  // collar
  // Zip down the front, and a back number panel so the rider reads from behind.
  addBox(m, place(vec3(0, length * 0.55f, hd * 1.02f)), vec3(0.018f, length * 0.6f, 0.012f), pal::black);
  addBox(m, place(vec3(0, length * 0.62f, -hd * 1.02f)), vec3(hw * 0.9f, length * 0.3f, 0.012f), pal::white);
  return m;
}

MeshData buildRiderPelvis(const Params& p) {
  MeshData m;
  const float hw = p["width"] * 0.5f, h = p["height"], hd = p["depth"] * 0.5f;
  const vec3 c[8] = {{hw * 0.8f, -h * 0.5f, -hd * 0.8f}, {-hw * 0.8f, -h * 0.5f, -hd * 0.8f},
                     {-hw * 0.8f, -h * 0.5f, hd * 0.8f}, {hw * 0.8f, -h * 0.5f, hd * 0.8f},
                     {hw, h * 0.5f, -hd},                {-hw, h * 0.5f, -hd},
                     {-hw, h * 0.5f, hd},                {hw, h * 0.5f, hd}};
  addHexahedron(m, c, pal::paintShade);
  addBox(m, place(vec3(0, h * 0.45f, 0)), vec3(hw * 2.05f, h * 0.18f, hd * 2.05f), pal::black);  // belt
  return m;
}

MeshData buildRiderHand(const Params& p) {
  MeshData m;
  const float length = p["length"], width = p["width"];
  addBox(m, place(vec3(0, -length * 0.3f, 0)), vec3(width * 0.45f, length * 0.6f, width), pal::black);
  addBox(m, place(vec3(-width * 0.05f, -length * 0.75f, 0)), vec3(width * 0.4f, length * 0.4f, width * 0.9f),
         pal::black);
  addBox(m, place(vec3(-width * 0.25f, -length * 0.35f, width * 0.55f), vec3(30, 0, 0)),
         vec3(width * 0.3f, length * 0.35f, width * 0.25f), pal::black);  // thumb
  return m;
}

MeshData buildRiderBoot(const Params& p) {
  MeshData m;
  const float length = p["length"], height = p["height"], w = p["width"];
  addBox(m, place(vec3(0, -height * 0.35f, 0)), vec3(w, height * 1.3f, w * 1.1f), pal::black);  // ankle shaft
  const float heel = -length * 0.3f;
  const vec3 c[8] = {{w * 0.5f, -height, heel},              {-w * 0.5f, -height, heel},
                     {-w * 0.5f, -height, heel + length},    {w * 0.5f, -height, heel + length},
                     {w * 0.5f, -height * 0.3f, heel},       {-w * 0.5f, -height * 0.3f, heel},
                     {-w * 0.45f, -height * 0.7f, heel + length}, {w * 0.45f, -height * 0.7f, heel + length}};
  addHexahedron(m, c, pal::black);
  addBox(m, place(vec3(0, -height - 0.01f, heel + length * 0.5f)), vec3(w * 1.04f, 0.02f, length * 1.02f), pal::rubber);
  return m;
}

}  // namespace sky::kit
