// SPDX-License-Identifier: MIT
// Window-side helpers that need no display: key names, size option, frame statistics.
#include <gtest/gtest.h>

#include "platform/window/frame_stats.h"
#include "platform/window/sdl_input.h"
#include "platform/window/window.h"

namespace {

// Checks the input and statistics helpers by calling them with hand-built values, so no window is
// opened. The SdlInput tests put made-up SDL events through handle(), which writes into a
// sky::Input, and then read the state back from that Input. In the touch test a frame is
// beginFrame, the events and endFrame on the SdlInput, then the assertions, and last
// Input::endFrame before the next frame begins.
TEST(KeyNames, MatchTheInputNames) {
  // Two key codes may share a name: SDLK_AC_BACK, the Android back button, reads as Escape, so
  // code that asks for Escape handles both.
  const std::pair<SDL_Keycode, const char*> cases[] = {
      {SDLK_a, "A"},         {SDLK_w, "W"},         {SDLK_0, "0"},           {SDLK_UP, "Up"},
      {SDLK_SPACE, "Space"}, {SDLK_LSHIFT, "LeftShift"}, {SDLK_ESCAPE, "Escape"}, {SDLK_AC_BACK, "Escape"},
      {SDLK_PAGEUP, "PageUp"}, {SDLK_F11, "F11"},   {SDLK_CAPSLOCK, ""}};
  for (auto [key, name] : cases) EXPECT_EQ(sky::keyName(key), name) << name;
}

TEST(WindowSize, ParsesWidthByHeight) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  };
  const Case cases[] = {{"1280x720", true, 1280, 720}, {"800x600", true, 800, 600}, {"1280", false, 0, 0},
                        {"x720", false, 0, 0},         {"0x720", false, 0, 0},     {"12a0x720", false, 0, 0},
                        {"1280x-720", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(sky::parseWindowSize(c.text, w, h), c.ok) << c.text;
    // The numbers in a refused row are fillers; w and h count only when parsing succeeds.
    if (c.ok) {
      EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(c.w, c.h)) << c.text;
    }
  }
}

TEST(FrameStats, MedianPercentileAndRate) {
  std::vector<double> ms(100, 10.0);
  ms[3] = 40.0;  // one slow frame out of a hundred is the 99th percentile's neighbour, not it
  ms[7] = 30.0;
  sky::FrameStats s = sky::summarizeFrames(ms);
  EXPECT_EQ(s.frames, 100);
  EXPECT_DOUBLE_EQ(s.medianMs, 10.0);
  // Sorted, the 98 frames of 10 ms come first, 30 is the 99th value and 40 the 100th.
  EXPECT_DOUBLE_EQ(s.p99Ms, 30.0);
  // The rate is frames over total time: 980 + 70 = 1050 ms for 100 frames gives about 95.24, not a
  // mean of the single frames' rates.
  EXPECT_NEAR(s.fps, 1000.0 * 100 / (98 * 10 + 70), 1e-9);
  EXPECT_EQ(sky::summarizeFrames({}).frames, 0);
  // An even count averages the two middle values, (2 + 4) / 2.
  EXPECT_DOUBLE_EQ(sky::summarizeFrames({4, 2}).medianMs, 3.0);
}

TEST(FrameStats, BenchLineHasTheFixedShape) {
  // The values go by position, so they follow the member order of FrameStats.
  sky::FrameStats s{120, 8.25, 12.5, 117.3, 96.4, 31.4, 4210.6, 1500, 70, 412.6, 1.377};
  EXPECT_EQ(sky::benchLine(s),
            "bench: frames 120, median ms 8.25, p99 ms 12.50, fps 117.3, peak MB 96.4, draws 31, triangles 4211, "
            "shadow triangles 1500, scale 70%, first frame ms 413, shaded per pixel 1.38");
}

}  // namespace

namespace {

// SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

const glm::ivec2 kDrawable{1280, 720};

TEST(SdlInput, TwoFingersGiveTouchesAndPointerEvents) {
  sky::Input in;
  sky::SdlInput sdl;
  sdl.beginFrame(in);
  sdl.handle(finger(SDL_FINGERDOWN, 501, 0.1f, 0.9f), in, kDrawable, kDrawable);  // throttle thumb
  sdl.handle(finger(SDL_FINGERDOWN, 502, 0.8f, 0.5f), in, kDrawable, kDrawable);  // steering thumb
  sdl.endFrame(in);
  ASSERT_EQ(in.touchCount(), 2);
  // SDL's ids 501 and 502 become the small numbers 0 and 1, in order of touching down.
  EXPECT_EQ(in.touches()[0].fingerId, 0);
  EXPECT_EQ(in.touches()[1].fingerId, 1);
  EXPECT_EQ(in.touches()[0].phase, sky::TouchPhase::Began);
  // Origin bottom-left, in drawable pixels.
  EXPECT_NEAR(in.touches()[0].position.x, 128.0f, 1e-3f);
  // y is turned over: (1 - 0.9) * 720 = 72.
  EXPECT_NEAR(in.touches()[0].position.y, 72.0f, 1e-3f);
  ASSERT_EQ(in.pointerEvents().size(), 2u);
  EXPECT_EQ(in.pointerEvents()[1].action, sky::PointerAction::Down);
  EXPECT_EQ(in.pointerEvents()[1].pointerId, 1);

  in.endFrame();
  sdl.beginFrame(in);
  sdl.handle(finger(SDL_FINGERMOTION, 502, 0.7f, 0.5f), in, kDrawable, kDrawable);
  sdl.handle(finger(SDL_FINGERUP, 501, 0.1f, 0.9f), in, kDrawable, kDrawable);
  sdl.endFrame(in);
  ASSERT_EQ(in.touchCount(), 2);
  // A lifted finger stays in the list for the frame it ends in, so readers can see the Ended
  // phase.
  EXPECT_EQ(in.touches()[0].phase, sky::TouchPhase::Ended);
  EXPECT_EQ(in.touches()[1].phase, sky::TouchPhase::Moved);
  // (0.7 - 0.8) * 1280 = -128.
  EXPECT_NEAR(in.touches()[1].deltaPosition.x, -128.0f, 1e-3f);

  in.endFrame();
  sdl.beginFrame(in);
  sdl.endFrame(in);
  ASSERT_EQ(in.touchCount(), 1);  // the lifted finger is gone, the other holds still
  // The remaining finger moves to index 0 but keeps its id 1, so an index must not be used as an
  // id.
  EXPECT_EQ(in.touches()[0].fingerId, 1);
  EXPECT_EQ(in.touches()[0].phase, sky::TouchPhase::Stationary);
}

TEST(SdlInput, MouseClicksArePointerEventsWithTheOriginBottomLeft) {
  sky::Input in;
  sky::SdlInput sdl;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 320;  // window points: a high-DPI window has twice the pixels
  e.button.y = 100;
  sdl.handle(e, in, {1280, 720}, {640, 360});
  EXPECT_TRUE(in.getMouseButton(0));
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  // Points are scaled by 1280 / 640 = 2 to (640, 200), then y is turned over: 720 - 200 = 520.
  EXPECT_EQ(in.pointerEvents()[0].position, glm::vec2(640, 520));
  // The mouse uses -1, apart from the finger ids that count from 0.
  EXPECT_EQ(in.pointerEvents()[0].pointerId, -1);
}

TEST(SdlInput, KeysAndFocusLossReleaseEverything) {
  sky::Input in;
  sky::SdlInput sdl;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_UP;
  sdl.handle(e, in, kDrawable, kDrawable);
  e.key.keysym.sym = SDLK_LSHIFT;
  sdl.handle(e, in, kDrawable, kDrawable);
  EXPECT_TRUE(in.getKey("Up"));
  EXPECT_TRUE(in.getKey("LeftShift"));
  // No key-up event has been handled, so the release has to come from this call alone.
  sdl.releaseAll(in);
  EXPECT_FALSE(in.getKey("Up"));
  EXPECT_FALSE(in.getKey("LeftShift"));
}

}  // namespace
