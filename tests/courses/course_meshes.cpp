#include "courses/course_meshes.h"

#include "platform/render/models/catalogue.h"

namespace coursetest {

bool courseTriangles(std::string_view name, const std::vector<float>& params, std::vector<glm::vec3>& vertices,
                     std::vector<int>& indices) {
  const sky::ModelEntry* entry = sky::findModel(name);
  if (!entry || !entry->closed) return false;
  const sky::MeshData m = sky::buildCourseCollision(name, params);
  vertices = m.positions;
  indices.assign(m.indices.begin(), m.indices.end());
  return !indices.empty();
}

int drawnTriangles(std::string_view name, const std::vector<float>& params) {
  if (!sky::findModel(name)) return 0;
  return static_cast<int>(sky::buildModel(name, params).triangleCount());
}

}  // namespace coursetest
