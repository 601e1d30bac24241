// SPDX-License-Identifier: MIT
#pragma once
// The ride controls a player can move to other keyboard keys. The ride reads the axes
// "Horizontal" and "Vertical", the button "Jump" and the keys its controls have always had (each
// control's home key below). The keyboard passes through the bindings on the way in
// (Input::deviceKeyDown): a bound key is fed as its control's home key, so the ride, the pad, the
// on-screen controls, the autopilot and recorded rides all keep speaking home keys, and a
// recording plays back the same whatever keys its player had.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class RideAction { Throttle, Brake, LeanLeft, LeanRight, Handbrake, Nitro, GearUp, GearDown };
inline constexpr int kRideActionCount = 8;

struct RideActionInfo {
  RideAction action;
  const char* id;       ///< store key suffix: "options.key.<id>"
  const char* label;    ///< as the options panel names it
  const char* homeKey;  ///< the key the ride reads for it
  std::vector<std::string> defaults;  ///< keyboard keys bound on a fresh store
};

/// Every ride control, in the options panel's order.
const std::array<RideActionInfo, kRideActionCount>& rideActions();
const RideActionInfo& rideAction(RideAction a);
/// The action whose id is `id`, if any.
std::optional<RideAction> rideActionById(std::string_view id);
/// "options.key.<id>" (string: key names separated by spaces; absent = the defaults).
std::string bindingStoreKey(RideAction a);

/// Why `key` cannot take a ride control, for the player (empty when it can): the menu keys and
/// the ride's fixed keys stay where they are, and the name must be a keyboard key.
std::string keyUnbindableReason(std::string_view key);

/// Which keyboard keys stand for each ride control. No key stands for two controls.
class KeyBindings {
 public:
  KeyBindings() { reset(); }

  const std::vector<std::string>& keys(RideAction a) const { return keys_[static_cast<int>(a)]; }
  /// The control `key` is bound to, if any.
  std::optional<RideAction> actionOf(std::string_view key) const;
  /// Every control back on its default keys.
  void reset();

  struct Change {
    bool done = false;
    std::optional<RideAction> swappedWith;  ///< the control that took `a`'s old keys
    std::string message;                    ///< for the player: what happened, or why not
  };
  /// Binds `key` alone to `a`. A key another control has is swapped: that control takes `a`'s
  /// old keys. A key that cannot be bound is refused with the reason.
  Change rebind(RideAction a, const std::string& key);

  /// Sets `a`'s keys as stored ("Up W"); false with the reason, changing nothing, when the text
  /// names no key, a key that cannot be bound or one key twice. Keys of other controls are not
  /// looked at: a set read from the store is checked as a whole with clash().
  bool setFromText(RideAction a, std::string_view text, std::string& why);
  /// A key bound to two controls, described; empty when there is none.
  std::string clash() const;
  /// The stored form of `a`'s keys.
  std::string text(RideAction a) const;

  bool operator==(const KeyBindings&) const = default;

 private:
  std::array<std::vector<std::string>, kRideActionCount> keys_;
};

}  // namespace sky
