// SPDX-License-Identifier: MIT
#include "courses/course_meshes.h"

#include "platform/render/models/catalogue.h"

namespace coursetest {

bool courseTriangles(std::string_view name, const std::vector<float>& params, std::vector<glm::vec3>& vertices,
                     std::vector<int>& indices) {
  return sky::courseCollisionTriangles(name, params, vertices, indices);
}

int drawnTriangles(std::string_view name, const std::vector<float>& params) {
  // The lookup comes first so that buildModel runs only for names findModel knows; any other name
  // adds 0 to the triangle total in the course budget test.
  if (!sky::findModel(name)) return 0;
  return static_cast<int>(sky::buildModel(name, params).triangleCount());
}

}  // namespace coursetest
