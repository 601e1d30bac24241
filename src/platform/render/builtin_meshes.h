// SPDX-License-Identifier: MIT
#pragma once
// Basic shapes every scene can use; procedural model builders may replace any of them.
#include "platform/render/mesh_library.h"

namespace sky {

/// Adds "box" [sx, sy, sz] (m, default 1), "plane" [sx, sz] (m, facing +y), "quad" [sx, sy]
/// (facing -z), "sphere" [radius, segments], "cylinder" [radius, height, segments] (axis y).
void registerBuiltinMeshes(MeshLibrary& meshes);

MeshData makeBox(glm::vec3 size);
MeshData makeSphere(float radius, int segments);
MeshData makeCylinder(float radius, float height, int segments);

}  // namespace sky
