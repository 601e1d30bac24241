// SPDX-License-Identifier: MIT
// Used while the icons/ subfolder has no sources: nothing to register yet.
#include "platform/render/procedural_content.h"

namespace sky {

void registerVectorIcons(IconLibrary&) {}

}  // namespace sky
