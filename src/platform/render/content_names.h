// SPDX-License-Identifier: MIT
#pragma once
// Lets content loading refuse mesh and material names the renderer does not have, so the
// checker catches a misspelt name instead of the game drawing a fallback grey box.
namespace sky {

class ContentLibrary;

/// Adds the "mesh" and "material" name validators (the built-in and procedural sets, no GL needed).
void installRenderNames(ContentLibrary& content);

}  // namespace sky
