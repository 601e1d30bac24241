// SPDX-License-Identifier: MIT
#include "platform/render/procedural_mesh.h"

#include "platform/render/scenery.h"

namespace sky {

void ProceduralMesh::clear() {
  vertices.clear();
  normals.clear();
  tangents.clear();
  triangles.clear();
  colors.clear();
  uv.clear();
  // Emptying the arrays does not alter `revision()` by itself, and the renderer uploads again only
  // when that number differs.
  markChanged();
}

void registerRenderTypes(TypeRegistry& types) {
  types.add<ProceduralMesh>("ProceduralMesh");
  types.add<Scenery>("Scenery");
}

}  // namespace sky
