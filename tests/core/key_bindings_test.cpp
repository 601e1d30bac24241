// SPDX-License-Identifier: MIT
// Ride keys the player moved: the keyboard reaches the ride through the bindings, menus keep
// their keys, recordings stay in home keys, the options panel's key capture hides its key, and
// the bindings' own rules (swap, refuse, stored form).
#include <gtest/gtest.h>

#include "platform/core/input.h"

using namespace sky;

namespace {

// Starts from the default bindings and moves one control. The EXPECT_TRUE makes a refused key fail
// the calling test at once, so a row with a bad key cannot pass by running on the defaults.
KeyBindings boundTo(RideAction a, const std::string& key) {
  KeyBindings b;
  EXPECT_TRUE(b.rebind(a, key).done) << key;
  return b;
}

TEST(DeviceKeys, ReachTheRideThroughTheBindings) {
  struct Case {
    const char* what;
    RideAction action;
    const char* newKey;  // "" keeps the defaults
    const char* press;
    float vertical;      // getAxisRaw("Vertical") while held
    bool jump;           // getButton("Jump")
    const char* heldKey; // a key getKey must see held ("" none)
    const char* notHeld; // a key getKey must not see held ("" none)
    const char* edge;    // a key whose down edge menus must see ("" none)
    const char* noEdge;  // a key that must make no edge ("" none)
  } cases[] = {
      {"default second key", RideAction::Throttle, "", "W", 1, false, "Up", "W", "Up", ""},
      {"moved throttle", RideAction::Throttle, "I", "I", 1, false, "Up", "I", "Up", ""},
      {"old home key only moves menus", RideAction::Throttle, "I", "Up", 0, false, "", "Up", "Up", ""},
      {"old second key does nothing for the ride", RideAction::Throttle, "I", "W", 0, false, "W", "Up", "", "Up"},
      {"moved brake", RideAction::Brake, "K", "K", -1, false, "Down", "", "Down", ""},
      {"moved handbrake", RideAction::Handbrake, "H", "H", 0, true, "Space", "", "Space", ""},
      {"Space still presses in menus", RideAction::Handbrake, "H", "Space", 0, false, "", "Space", "Space", ""},
      {"moved nitro", RideAction::Nitro, "N", "N", 0, false, "LeftShift", "N", "", ""},
      {"old nitro key is silent", RideAction::Nitro, "N", "LeftShift", 0, false, "", "LeftShift", "", "LeftShift"},
      {"moved gear up", RideAction::GearUp, "Q", "Q", 0, false, "PageUp", "", "PageUp", "Q"},
      {"old gear key shifts nothing", RideAction::GearUp, "Q", "PageUp", 0, false, "", "PageUp", "", "PageUp"},
      {"arrow moved onto another control", RideAction::Nitro, "Up", "Up", 0, false, "LeftShift", "Up", "Up", ""},
      {"unbound keys pass unchanged", RideAction::Throttle, "", "Return", 0, false, "Return", "", "Return", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input in;
    // Rows with an empty newKey skip setBindings, so they also check the bindings a new Input
    // starts with.
    if (*c.newKey) in.setBindings(boundTo(c.action, c.newKey));
    in.deviceKeyDown(c.press);
    // Read without any updateAxes call: the raw axis must follow the held keys at once, with no
    // ramp.
    EXPECT_FLOAT_EQ(in.getAxisRaw("Vertical"), c.vertical);
    EXPECT_EQ(in.getButton("Jump"), c.jump);
    if (*c.heldKey) {
      EXPECT_TRUE(in.getKey(c.heldKey));
    }
    if (*c.notHeld) {
      EXPECT_FALSE(in.getKey(c.notHeld));
    }
    // Edges are checked apart from holds because the two can differ: an old home key makes a down
    // edge for menus while getKey reports it as not held.
    if (*c.edge) {
      EXPECT_TRUE(in.getKeyDown(c.edge));
    }
    if (*c.noEdge) {
      EXPECT_FALSE(in.getKeyDown(c.noEdge));
    }
    // Ends the frame so that press and release fall in different frames.
    in.endFrame();
    in.deviceKeyUp(c.press);
    EXPECT_FLOAT_EQ(in.getAxisRaw("Vertical"), 0.0f) << "let go";
    // The list has every key that a row names in heldKey. A new row that holds another key needs
    // it added here, or a key stuck after release would go unnoticed.
    for (const char* k : {"Up", "Down", "Space", "LeftShift", "PageUp", "Return", "W"}) EXPECT_FALSE(in.getKey(k)) << k;
  }
}

// W and Up are both default throttle keys, so both hold "Up". Letting go of W must neither drop
// the hold nor make an up edge; the edge belongs to the last release.
TEST(DeviceKeys, TwoKeysOfOneControlHoldUntilTheLastLetsGo) {
  Input in;
  in.deviceKeyDown("W");
  in.deviceKeyDown("Up");
  in.deviceKeyUp("W");
  EXPECT_TRUE(in.getKey("Up")) << "Up is still held";
  EXPECT_FALSE(in.getKeyUp("Up"));
  in.deviceKeyUp("Up");
  EXPECT_FALSE(in.getKey("Up"));
  EXPECT_TRUE(in.getKeyUp("Up"));
}

// A release has to undo what its own press did. After the rebind W is no longer a throttle key, so
// translating its release with the new bindings would leave "Up" held with nothing to let it go.
TEST(DeviceKeys, AKeyHeldAcrossARebindEndsAsItBegan) {
  Input in;
  in.deviceKeyDown("W");
  in.setBindings(boundTo(RideAction::Throttle, "I"));
  in.deviceKeyUp("W");
  EXPECT_FALSE(in.getKey("Up")) << "W pressed the throttle, so its release lets the throttle go";
  EXPECT_FALSE(in.getKey("W"));
}

// A ride recorded on moved keys plays back the same on a store that has the defaults.
TEST(DeviceKeys, RecordingsCarryHomeKeysWhateverThePlayerBound) {
  Input rec;
  KeyBindings b = boundTo(RideAction::Throttle, "I");
  b.rebind(RideAction::LeanLeft, "J");
  rec.setBindings(b);
  std::vector<InputEvent> events;
  // The observer collects the events that the presses below cause, in the form that apply takes
  // later.
  rec.observer = [&](const InputEvent& e) { events.push_back(e); };
  rec.deviceKeyDown("I");
  rec.deviceKeyDown("J");
  rec.deviceKeyDown("Up");  // moves menus only
  rec.updateAxes(0.25f);

  Input play;  // default bindings
  // Playback goes through apply, not deviceKeyDown, so the events must already name home keys: "I"
  // would mean nothing to the throttle under the default bindings.
  for (const InputEvent& e : events) play.apply(e);
  play.updateAxes(0.25f);
  EXPECT_FLOAT_EQ(play.getAxis("Vertical"), rec.getAxis("Vertical"));
  EXPECT_FLOAT_EQ(play.getAxis("Horizontal"), rec.getAxis("Horizontal"));
  EXPECT_GT(rec.getAxis("Vertical"), 0.5f);
  EXPECT_LT(rec.getAxis("Horizontal"), -0.1f);
}

// While capturing, the first key press is kept for takeCaptured and hidden from key state and
// edges. Taking the key empties the slot, so the second read gives "" and also shows that L was
// not queued behind K.
TEST(KeyCapture, TakesTheNextKeyAndNothingElseSeesIt) {
  Input in;
  in.setCapturing(true);
  in.deviceKeyDown("K");
  in.deviceKeyDown("L");  // only the first counts
  EXPECT_FALSE(in.anyKeyChanged()) << "menus and the ride saw nothing";
  EXPECT_EQ(in.takeCaptured(), "K");
  EXPECT_EQ(in.takeCaptured(), "");
  in.setCapturing(false);
  // The release comes after capturing has ended, so Input must remember that the press of K was
  // swallowed, or menus would see an up edge without a down.
  in.deviceKeyUp("K");
  EXPECT_FALSE(in.getKeyUp("K")) << "its release is not a key either";

  // The pad's B sends the handbrake, then its back key: the capture takes the back key alone.
  in.setCapturing(true);
  // Space comes first but must be neither captured nor left held, even though nothing here
  // releases it.
  in.keyDown("Space");
  in.keyDown("PadB");
  EXPECT_EQ(in.takeCaptured(), "PadB");
  in.setCapturing(false);
  EXPECT_FALSE(in.getKey("Space"));

  // On-screen controls keep working while the panel waits.
  in.setCapturing(true);
  // The key source decides: a Screen press holds its key as usual and leaves the capture slot
  // empty.
  in.keyDown("Up", KeySource::Screen);
  EXPECT_TRUE(in.getKey("Up"));
  EXPECT_EQ(in.takeCaptured(), "");
}

// Each row starts from the defaults. Moving a control to a free key, or to one of its own,
// replaces its whole list: the throttle on W loses Up. Taking another control's key hands that
// control the mover's full old list: the throttle on S leaves the brake with Up and W, and Down is
// then bound to neither. A refusal leaves both lists as they were.
TEST(KeyBindingsRules, RebindSwapsOrRefuses) {
  struct Case {
    RideAction action;
    const char* key;
    bool done;
    const char* message;
    RideAction other;  // after the change
    std::vector<std::string> otherKeys, mine;
  } cases[] = {
      {RideAction::Throttle, "I", true, "THROTTLE IS NOW I", RideAction::Brake, {"Down", "S"}, {"I"}},
      {RideAction::Throttle, "S", true, "THROTTLE AND BRAKE SWAPPED", RideAction::Brake, {"Up", "W"}, {"S"}},
      {RideAction::Nitro, "Up", true, "NITRO AND THROTTLE SWAPPED", RideAction::Throttle, {"LeftShift", "RightShift"}, {"Up"}},
      {RideAction::Throttle, "W", true, "THROTTLE IS NOW W", RideAction::Brake, {"Down", "S"}, {"W"}},
      {RideAction::Throttle, "Escape", false, "ESCAPE IS KEPT FOR PAUSE AND BACK", RideAction::Brake, {"Down", "S"}, {"Up", "W"}},
      {RideAction::Brake, "C", false, "C IS KEPT FOR CAMERA VIEW", RideAction::Throttle, {"Up", "W"}, {"Down", "S"}},
      {RideAction::Brake, "Return", false, "RETURN IS KEPT FOR PRESS IN MENUS", RideAction::Throttle, {"Up", "W"}, {"Down", "S"}},
      {RideAction::Brake, "PadA", false, "PADA IS NOT A KEYBOARD KEY", RideAction::Throttle, {"Up", "W"}, {"Down", "S"}},
      {RideAction::Brake, "Caps", false, "CAPS IS NOT A KEYBOARD KEY", RideAction::Throttle, {"Up", "W"}, {"Down", "S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    KeyBindings b;
    const KeyBindings::Change ch = b.rebind(c.action, c.key);
    EXPECT_EQ(ch.done, c.done);
    EXPECT_EQ(ch.message, c.message);
    EXPECT_EQ(b.keys(c.other), c.otherKeys);
    EXPECT_EQ(b.keys(c.action), c.mine);
    EXPECT_EQ(b.clash(), "") << "no key on two controls";
  }
}

// The text is a list of key names split by spaces, where extra spaces do no harm but case matters:
// "up" is refused. An accepted text must leave why empty.
TEST(KeyBindingsRules, StoredFormReadsBackAndBadTextChangesNothing) {
  struct Case {
    const char* text;
    bool ok;
    const char* why;
  } cases[] = {
      {"I", true, ""},
      {"I  K", true, ""},
      {"", false, "names no key"},
      {"   ", false, "names no key"},
      {"I Escape", false, "\"Escape\" cannot be bound (ESCAPE IS KEPT FOR PAUSE AND BACK)"},
      {"I I", false, "\"I\" is named twice"},
      {"up", false, "\"up\" cannot be bound (UP IS NOT A KEYBOARD KEY)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KeyBindings b;
    std::string why;
    EXPECT_EQ(b.setFromText(RideAction::Throttle, c.text, why), c.ok);
    EXPECT_EQ(why, c.why);
    if (!c.ok) {
      // In "I Escape" the first name is valid, so the whole text has to be checked before any of
      // it is stored.
      EXPECT_EQ(b, KeyBindings()) << "a refused text changes nothing";
    } else {
      KeyBindings again;
      // Writes the accepted keys out with text() and reads them into fresh bindings, so the two
      // functions must agree on one format.
      ASSERT_TRUE(again.setFromText(RideAction::Throttle, b.text(RideAction::Throttle), why));
      EXPECT_EQ(again, b) << "the stored form reads back";
    }
  }
  KeyBindings b;
  std::string why;
  // Unlike rebind, setFromText neither swaps nor refuses a key that another control has. S stays
  // on the brake and is now on nitro too, so code that loads stored texts has to ask clash()
  // afterwards.
  ASSERT_TRUE(b.setFromText(RideAction::Nitro, "S", why));
  EXPECT_EQ(b.clash(), "\"S\" is bound to both brake and nitro");
}

}  // namespace
