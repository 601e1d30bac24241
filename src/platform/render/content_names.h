// SPDX-License-Identifier: MIT
#pragma once
// Lets content loading refuse mesh and material names the renderer does not have, so the
// checker catches a misspelt name instead of the game drawing a fallback grey box, and
// model params the builders would clamp.
#include <string>
#include <vector>

namespace sky {

class ContentLibrary;

/// Adds the "mesh", "material" and "scenery" name validators (the built-in and procedural sets, no GL needed)
/// and the template check below.
void installRenderNames(ContentLibrary& content);

/// Every template's procedural-model params outside their ranges, one message each naming the
/// file and the object.
std::vector<std::string> checkTemplateModelParams(ContentLibrary& content);

/// Every scenery description (content/scenery/*.json) that does not read, naming the file and
/// the place in it.
std::vector<std::string> checkSceneryFiles(ContentLibrary& content);

}  // namespace sky
