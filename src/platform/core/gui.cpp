// SPDX-License-Identifier: MIT
#include "platform/core/gui.h"

namespace sky {

void Gui::beginPass(int width, int height) {
  width_ = width;
  height_ = height;
  drawList_.clear();
}

// A press inside stores its position, and the release clicks only if both points lie in this
// rectangle. used_ gives the event to the first button called where rectangles overlap.
bool Gui::button(const GuiRect& rect, std::string_view label) {
  bool inside = rect.contains(current_.mousePosition);
  bool clicked = false;
  switch (current_.type) {
    case GuiEventType::MouseDown:
      if (inside && !used_) {
        pressActive_ = true;
        pressAt_ = current_.mousePosition;
        used_ = true;
      }
      break;
    case GuiEventType::MouseUp:
      if (pressActive_ && inside && rect.contains(pressAt_) && !used_) {
        clicked = true;
        used_ = true;
      }
      // Only a button containing the press point ends the press; one called earlier must leave
      // pressActive_ set for it.
      if (!rect.contains(pressAt_)) break;
      pressActive_ = false;
      break;
    case GuiEventType::Repaint:
      drawList_.push_back({GuiDrawCommand::Button, rect, std::string(label), inside});
      break;
    case GuiEventType::MouseDrag:
      break;
  }
  return clicked;
}

void Gui::label(const GuiRect& rect, std::string_view text) {
  if (current_.type == GuiEventType::Repaint)
    drawList_.push_back({GuiDrawCommand::Label, rect, std::string(text), false});
}

}  // namespace sky
