// SPDX-License-Identifier: MIT
#pragma once
// The retained UI's widgets. Each needs a UiRect on its object to have a place on screen.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

/// A pressable control. Bindings run only while it is active and interactable.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<Binding> onClick;    ///< on release over the control after a press on it
  std::vector<Binding> onPress;    ///< when a pointer goes down on it (held controls)
  std::vector<Binding> onRelease;  ///< when that pointer goes up, wherever it is
  glm::vec4 normalColor{1, 1, 1, 1};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabledColor{0.5f, 0.5f, 0.5f, 0.6f};
  std::string keyboardKey;  ///< a key that presses this control as a pointer would ("Up", "Space")
  /// A key this control holds while a pointer presses it (on-screen pedals and arrows), so touch
  /// drives the same axes and buttons as the keyboard, with the same ramp. A press by
  /// `keyboardKey` holds nothing more: that key is already held by whoever pressed it.
  std::string holdsKey;

  bool pressed() const { return pressed_; }
  /// The colour the control shows now.
  glm::vec4 tint() const;

  static void reflect(Reflect<Button>& r) {
    SKY_FIELD(r, interactable);
    SKY_FIELD(r, onClick);
    SKY_FIELD(r, onPress);
    SKY_FIELD(r, onRelease);
    SKY_FIELD(r, normalColor);
    SKY_FIELD(r, pressedColor);
    SKY_FIELD(r, disabledColor);
    SKY_FIELD(r, keyboardKey);
    SKY_FIELD(r, holdsKey);
  }

 protected:
  void onDisable() override;
  void onDestroy() override;

 private:
  void holdKey(bool held);
  friend bool uiPress(GameObject&, bool);
  friend bool uiRelease(GameObject&, bool);
  bool pressed_ = false;
  bool holding_ = false;  // this press holds `holdsKey`
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array<std::pair<const char*, FillMethod>, 4> values{{{"none", FillMethod::None},
                                                                              {"horizontal", FillMethod::Horizontal},
                                                                              {"vertical", FillMethod::Vertical},
                                                                              {"radial360", FillMethod::Radial360}}};
};

/// A picture: a sprite (an SVG or PNG under content/ui, or a built-in vector icon) tinted by colour.
class Image : public Component {
 public:
  std::string sprite;                 ///< sprite name; empty draws a plain rounded panel
  glm::vec4 color{1, 1, 1, 1};        ///< tint, alpha included
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;            ///< 0..1 part drawn (countdown rings, bars)
  bool raycastTarget = true;          ///< catches pointers (blocks what lies below)
  float cornerRadius = 12.0f;         ///< reference px, for plain panels

  static void reflect(Reflect<Image>& r) {
    SKY_FIELD(r, sprite);
    SKY_FIELD(r, color);
    SKY_FIELD(r, fillMethod);
    SKY_FIELD(r, fillAmount);
    SKY_FIELD(r, raycastTarget);
    SKY_FIELD(r, cornerRadius);
  }
};

enum class TextAlign { Left, Center, Right };
template <>
struct EnumNames<TextAlign> {
  static constexpr std::array<std::pair<const char*, TextAlign>, 3> values{
      {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}}};
};

/// A label.
class Text : public Component {
 public:
  std::string text;
  glm::vec4 color{1, 1, 1, 1};
  float fontSize = 32.0f;  ///< reference px
  TextAlign alignment = TextAlign::Center;
  bool bold = false;

  static void reflect(Reflect<Text>& r) {
    SKY_FIELD(r, text);
    SKY_FIELD(r, color);
    SKY_FIELD(r, fontSize);
    SKY_FIELD(r, alignment);
    SKY_FIELD(r, bold);
  }
};

/// A bar with a value between two limits (the garage's speed and grip bars).
class Slider : public Component {
 public:
  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = false;
  glm::vec4 fillColor{0.2f, 0.8f, 0.3f, 1};

  /// Sets the value, clamped to the limits (and rounded when whole numbers).
  void setValue(float v);
  /// 0..1 position of the value between the limits.
  float normalized() const;

  static void reflect(Reflect<Slider>& r) {
    SKY_FIELD(r, value);
    SKY_FIELD(r, minValue);
    SKY_FIELD(r, maxValue);
    SKY_FIELD(r, wholeNumbers);
    SKY_FIELD(r, interactable);
    SKY_FIELD(r, fillColor);
  }
};

/// Marks the locked look of a control (a lock, a dimmed caption): its object and children draw
/// only while the button they belong to is not interactable.
class LockedLook : public Component {
 public:
  static void reflect(Reflect<LockedLook>&) {}
};

/// Marks the root of a UI tree; its children lay out against the whole screen.
class Canvas : public Component {
 public:
  int sortOrder = 0;  ///< canvases with larger values draw on top

  static void reflect(Reflect<Canvas>& r) { SKY_FIELD(r, sortOrder); }
};

}  // namespace sky
