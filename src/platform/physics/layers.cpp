// SPDX-License-Identifier: MIT
#include "platform/physics/layers.h"

#include <array>

namespace sky {
namespace {
// Building the table inside the function makes it exist at the first call, even one made while
// another file's statics initialise. Slots not set here, 3 and 6 to 31, start as "".
std::array<std::string, kLayerCount>& names() {
  static std::array<std::string, kLayerCount> n = [] {
    std::array<std::string, kLayerCount> a;
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[kIgnoreRaycastLayer] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}
}  // namespace

const std::string& layerName(int index) {
  static const std::string none;
  if (index < 0 || index >= kLayerCount) return none;
  return names()[index];
}

void setLayerName(int index, std::string name) {
  if (index < 0 || index >= kLayerCount) return;
  names()[index] = std::move(name);
}

int layerIndex(std::string_view name) {
  // Unnamed slots hold "", so without this test an empty name would match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names()[i] == name) return i;
  return -1;
}

// {"Water", "UI"} gives 1 << 4 | 1 << 5 = 48 with the starting names.
int layerMask(std::initializer_list<std::string_view> list) {
  int mask = 0;
  for (std::string_view n : list)
    if (int i = layerIndex(n); i >= 0) mask |= 1 << i;
  return mask;
}

}  // namespace sky
