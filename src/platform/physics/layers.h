// SPDX-License-Identifier: MIT
#pragma once
// Physics layers: every object sits on one of 32 layers (GameObject::layer);
// queries take a bit mask of the layers they look at.
#include <initializer_list>
#include <string>
#include <string_view>

namespace sky {

constexpr int kLayerCount = 32;
/// Objects on this layer are skipped by ray casts unless a mask names it.
constexpr int kIgnoreRaycastLayer = 2;
/// Every layer but kIgnoreRaycastLayer: the mask a ray cast uses when none is given.
constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
/// Every layer.
constexpr int kAllLayers = ~0;

/// Name of layer `index` (0..31); "" for an unnamed layer or an index out of range.
const std::string& layerName(int index);
/// Names layer `index` (0..31); out-of-range indices are ignored. Names are process-wide settings.
void setLayerName(int index, std::string name);
/// Index of the layer called `name`, or -1.
int layerIndex(std::string_view name);
/// Mask of the named layers; unknown names add nothing.
int layerMask(std::initializer_list<std::string_view> names);

}  // namespace sky
