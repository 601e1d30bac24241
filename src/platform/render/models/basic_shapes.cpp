// SPDX-License-Identifier: MIT
// Generic shapes for anything that needs no dedicated model.
#include "platform/render/models/mesh_kit.h"
#include "platform/render/models/model_params.h"
#include "platform/render/models/palette.h"

namespace sky::kit {

MeshData buildBox(const Params& p) {
  MeshData m;
  addBox(m, glm::mat4(1), glm::vec3(p["sizeX"], p["sizeY"], p["sizeZ"]), palette::white);
  return m;
}

MeshData buildSphere(const Params& p) {
  MeshData m;
  const int rings = p.choice("detail");
  addEllipsoid(m, glm::mat4(1), glm::vec3(p["radius"]), rings, rings * 2, palette::white);
  return m;
}

MeshData buildCylinder(const Params& p) {
  MeshData m;
  addCylinder(m, glm::mat4(1), p["radius"], p["height"], p.choice("sides"), palette::white);
  return m;
}

MeshData buildQuad(const Params& p) {
  MeshData m;
  const float hw = p["width"] * 0.5f, hh = p["height"] * 0.5f;
  // Sprites want 0..1 uvs across the quad, not metres; v runs down like image rows.
  m.positions = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
  m.normals.assign(4, glm::vec3(0, 0, -1));
  m.colors.assign(4, palette::white);
  m.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  m.indices = {0, 2, 1, 0, 3, 2};
  return m;
}

}  // namespace sky::kit
