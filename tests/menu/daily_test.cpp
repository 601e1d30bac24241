// SPDX-License-Identifier: MIT
// The daily level button: its texts, the unlock edge, a clock set back, a
// fresh store and a damaged stored moment.
#include "menu/DailyLevelTimer.h"
#include "menu_fixture.h"

using namespace menutest;

namespace {

// Checks the daily level button, which is locked until a set wait has passed since the last play.
// That moment is stored under kKey as a decimal tick count; the tests write it, move time by
// adding to platform->ticks and run a frame so the timer looks again. Two tests use the button of
// the real menu scene with its wait of a day, the others build a bare one through DailyButton.
constexpr const char* kKey = "LastDailyLevelPlayd";
constexpr const char* kButton = "Canvas/MainPanel/DailyLevel";

// A button on its own, with a short wait that a 32-bit float holds to the millisecond.
struct DailyButton : MenuScene {
  menu::DailyLevelTimer* timer = nullptr;
  sky::Button* button = nullptr;
  sky::Text* activeText = nullptr;
  sky::Text* inactiveText = nullptr;
  sky::Image* image = nullptr;

  // Write the stored moment before calling this: the closing frame already makes the timer read
  // it. The references, sprites and wait are filled in ahead of that frame for the same reason.
  void build(float waitMs) {
    sky::GameObject* root = engine->scene().createObject("Daily");
    button = root->addComponent<sky::Button>();
    image = root->addComponent<sky::Image>();
    activeText = engine->scene().createObject("Active", root)->addComponent<sky::Text>();
    inactiveText = engine->scene().createObject("Inactive", root)->addComponent<sky::Text>();
    timer = root->addComponent<menu::DailyLevelTimer>();
    timer->_waitTime = waitMs;
    timer->_dailyLevelBtn.reset(button);
    timer->_dailyLevelBtnImg.reset(image);
    timer->_activeBtnTxt.reset(activeText);
    timer->_inactiveBtnTxt.reset(inactiveText);
    timer->_activeBtnSprite = "open";
    timer->_inactiveBtnSprite = "shut";
    frames(1);
  }
  // Stores the moment that lies ms milliseconds before the current tick count.
  void playedMsAgo(uint64_t ms) { prefs->setString(kKey, std::to_string(platform->ticks - ms * kTicksPerMs)); }
  // Checks the button, its picture and both labels together, so a half-switched state is neither
  // locked nor available.
  bool locked() const {
    return !button->interactable && image->sprite == "shut" && inactiveText->gameObject().activeSelf() &&
           !activeText->gameObject().activeSelf();
  }
  bool available() const {
    return button->interactable && image->sprite == "open" && !inactiveText->gameObject().activeSelf() &&
           activeText->gameObject().activeSelf();
  }
};

TEST_F(MenuScene, DailyButtonShowsHoursMinutesAndBareSeconds) {
  struct Case {
    uint64_t leftMs;
    const char* text;
  };
  // The text is hours, two-digit minutes and unpadded seconds, with the fraction dropped: 125.5
  // seconds are 2 minutes and 5 seconds. 3725 seconds are one hour more than 125, hence 1:02:5.
  const Case cases[] = {{125'500, "0:02:5"}, {7'500, "0:00:7"}, {3'725'000, "1:02:5"}};
  for (const auto& c : cases) {
    const float wait = 86'400'000.0f;  // the scene's wait: a day
    // To leave leftMs on the clock, the last play must lie a day minus leftMs back; for 7,500 that
    // is 86,392,500 milliseconds ago.
    prefs->setString(kKey, std::to_string(platform->ticks - (static_cast<uint64_t>(wait) - c.leftMs) * kTicksPerMs));
    loadMenu();
    frames(1);
    EXPECT_FALSE(interactable(kButton)) << c.text;
    EXPECT_EQ(at(std::string(kButton) + "/InactiveText")->getComponent<sky::Text>()->text, c.text);
    EXPECT_TRUE(shown(std::string(kButton) + "/InactiveText"));
    EXPECT_FALSE(shown(std::string(kButton) + "/ActiveText"));
  }
}

TEST_F(MenuScene, DailyButtonOnAFreshStoreWaitsAFullDay) {
  loadMenu();
  // Loading the menu with nothing stored writes the current moment, which is why the countdown
  // starts from the full wait.
  EXPECT_EQ(prefs->getString(kKey), std::to_string(platform->ticks));
  frames(1);
  EXPECT_FALSE(interactable(kButton));
  EXPECT_EQ(at(std::string(kButton) + "/InactiveText")->getComponent<sky::Text>()->text, "24:00:0");
}

TEST_F(DailyButton, ExactlyTheWaitIsStillLockedOneMoreMillisecondOpens) {
  playedMsAgo(10'000);
  build(10'000.0f);
  // The elapsed time must exceed the wait; being equal to it keeps the button locked with nothing
  // left to count.
  EXPECT_TRUE(locked());
  EXPECT_EQ(timer->_dailyLevelBtnString, "0:00:0");
  platform->ticks += kTicksPerMs - 1;  // not yet a whole millisecond more
  frames(1);
  EXPECT_TRUE(locked());
  // This tick completes the millisecond, so 10,001 elapsed is now more than 10,000.
  platform->ticks += 1;
  frames(1);
  EXPECT_TRUE(available());
}

TEST_F(DailyButton, NoWaitOpensOnceAMillisecondHasPassed) {
  playedMsAgo(0);
  build(0.0f);
  // The same strict comparison holds for a wait of 0: no time elapsed is not more than 0.
  EXPECT_TRUE(locked());
  platform->ticks += kTicksPerMs;
  frames(1);
  EXPECT_TRUE(available());
}

TEST_F(DailyButton, AClockSetBackOpensAtOnce) {
  // The last play now lies an hour in the future. Counting from it would lock the button for
  // longer than the wait.
  prefs->setString(kKey, std::to_string(platform->ticks + 3'600'000 * kTicksPerMs));
  build(86'400'000.0f);
  EXPECT_TRUE(available());
  EXPECT_EQ(timer->_dailyLevelBtnString, "");
}

TEST_F(DailyButton, PressingRecordsNowAndLocks) {
  playedMsAgo(20'000);
  build(10'000.0f);
  ASSERT_TRUE(available());
  // Far less than the wait, and an odd amount, so the check below shows that the exact tick count
  // is stored.
  platform->ticks += 123;
  timer->DailyLevelBtnClick();
  EXPECT_EQ(prefs->getString(kKey), std::to_string(platform->ticks));
  EXPECT_TRUE(locked());
  // Pressing locks at once, but the countdown text is read only after another frame.
  frames(1);
  EXPECT_EQ(inactiveText->text, "0:00:10");
}

TEST_F(DailyButton, ADamagedStoredMomentCountsAsAPlayMadeNow) {
  // The parser must take plain digits only. std::stoull would accept several of these: it skips
  // leading blanks, allows a sign and stops at the first letter. The last one does not fit in 64
  // bits.
  for (const char* stored : {"", "soon", "-5", "12x", " 42", "+7", "99999999999999999999999"}) {
    restart();
    prefs->setString(kKey, stored);
    build(10'000.0f);
    EXPECT_EQ(prefs->getString(kKey), std::to_string(platform->ticks)) << '"' << stored << '"';
    EXPECT_TRUE(locked()) << '"' << stored << '"';
    EXPECT_EQ(timer->_dailyLevelBtnString, "0:00:10") << '"' << stored << '"';
  }
}

}  // namespace
