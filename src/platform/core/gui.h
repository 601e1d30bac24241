// SPDX-License-Identifier: MIT
#pragma once
// The immediate-mode GUI pass: behaviours' OnGUI runs once per pointer event
// of the frame and once for repaint; buttons are pixel rectangles (origin top
// left, y down). The drawing backend renders the commands of the repaint pass.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace sky {

class GameObject;

enum class GuiEventType { MouseDown, MouseDrag, MouseUp, Repaint };

struct GuiEvent {
  GuiEventType type = GuiEventType::Repaint;
  glm::vec2 mousePosition{0};  ///< pixels, origin top-left, y down
  glm::vec2 delta{0};          ///< pixels moved since the previous event (drag)
  int pointerId = -1;
};

/// Pixel rectangle, origin top-left.
struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

struct GuiDrawCommand {
  enum Kind { Button, Label } kind = Label;
  GuiRect rect;
  std::string text;
  bool hot = false;  ///< pressed or hovered
};

class Gui {
 public:
  const GuiEvent& current() const { return current_; }
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }

  /// A push button: true on the release of a press that began inside `rect`.
  bool button(const GuiRect& rect, std::string_view label);
  void label(const GuiRect& rect, std::string_view text);

  // Engine side.
  void beginPass(int width, int height);
  void setEvent(const GuiEvent& e) { current_ = e; }
  /// Whether the current event should be treated as consumed (a button took it).
  bool used() const { return used_; }
  void use() { used_ = true; }
  void clearUsed() { used_ = false; }
  const std::vector<GuiDrawCommand>& drawList() const { return drawList_; }

  /// The retained UI's selected object: the last control pressed.
  Ref<GameObject> selected;
  /// The control that keyboard and gamepad focus rests on (menus only); empty during a ride.
  Ref<GameObject> focused;

 private:
  GuiEvent current_;
  int width_ = 1280, height_ = 720;
  bool used_ = false;
  bool pressActive_ = false;
  glm::vec2 pressAt_{0};
  std::vector<GuiDrawCommand> drawList_;
};

}  // namespace sky
