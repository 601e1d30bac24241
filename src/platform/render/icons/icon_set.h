// SPDX-License-Identifier: MIT
#pragma once
// The game's vector icons by sprite name, drawn in a unit box (0,0 top-left, y down).
// Shapes are mostly white so a UI Image's tint colours them; coins, stars and trophies are gold.
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/vector_icon.h"

namespace sky {

/// Every icon name ("icon-play", "icon-coin", ...).
const std::vector<std::string>& iconNames();
/// The icon called `name`, or null.
const VectorIcon* findIcon(std::string_view name);

}  // namespace sky
