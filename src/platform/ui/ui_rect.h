// SPDX-License-Identifier: MIT
#pragma once
// Layout of a UI element, in pixels of the 1280x720 reference screen, anchored
// to its parent's rectangle (or the screen for a root). The canvas scales the
// reference to fit inside the real window (the smaller of the width and height
// ratios), so a layout holds from a 19.5:9 phone to a 4:3 tablet.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

/// A screen rectangle in pixels, origin bottom-left.
struct ScreenRect {
  glm::vec2 min{0}, max{0};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UiRect : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};  ///< fraction of the parent rect (0..1) where the min corner anchors
  glm::vec2 anchorMax{0.5f, 0.5f};  ///< fraction of the parent rect where the max corner anchors
  glm::vec2 pivot{0.5f, 0.5f};      ///< point of this rect (0..1) placed at `position`
  glm::vec2 position{0.0f};         ///< offset of the pivot from the anchors (reference px)
  glm::vec2 size{100.0f, 100.0f};   ///< size added to the anchors' span (reference px)

  /// This element's rectangle on a screen of `screen` pixels.
  ScreenRect screenRect(glm::vec2 screen) const;

  static void reflect(Reflect<UiRect>& r) {
    SKY_FIELD(r, anchorMin);
    SKY_FIELD(r, anchorMax);
    SKY_FIELD(r, pivot);
    SKY_FIELD(r, position);
    SKY_FIELD(r, size);
  }
};

/// Reference resolution the layouts are written for (px).
inline constexpr glm::vec2 kReferenceScreen{1280.0f, 720.0f};
/// Pixels per reference pixel on a screen of `screen` pixels.
float uiScale(glm::vec2 screen);

}  // namespace sky
