// SPDX-License-Identifier: MIT
// Used while the models/ subfolder has no sources: nothing to register yet.
#include "platform/render/procedural_content.h"

namespace sky {

void registerModelMeshes(MeshLibrary&) {}

}  // namespace sky
