// SPDX-License-Identifier: MIT
// Used while the textures/ subfolder has no sources: nothing to register yet.
#include "platform/render/procedural_content.h"

namespace sky {

void registerProceduralTextures(TextureLibrary&) {}

}  // namespace sky
