// SPDX-License-Identifier: MIT
#pragma once
// Collision triangles of the course models, kept apart from the physics headers: the render
// and physics areas each name their mesh record MeshData.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace coursetest {

/// Triangles of catalogue model `name` built with `params`; false for an unknown or open model.
bool courseTriangles(std::string_view name, const std::vector<float>& params, std::vector<glm::vec3>& vertices,
                     std::vector<int>& indices);
/// Triangles model `name` draws with `params` (0 for an unknown model).
int drawnTriangles(std::string_view name, const std::vector<float>& params);

}  // namespace coursetest
