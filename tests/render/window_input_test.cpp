// Window-side helpers that need no display: key names, size option, frame statistics.
#include <gtest/gtest.h>

#include "platform/window/frame_stats.h"
#include "platform/window/sdl_input.h"
#include "platform/window/window.h"

namespace {

TEST(KeyNames, MatchTheInputNames) {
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
  EXPECT_DOUBLE_EQ(s.p99Ms, 30.0);
  EXPECT_NEAR(s.fps, 1000.0 * 100 / (98 * 10 + 70), 1e-9);
  EXPECT_EQ(sky::summarizeFrames({}).frames, 0);
  EXPECT_DOUBLE_EQ(sky::summarizeFrames({4, 2}).medianMs, 3.0);
}

TEST(FrameStats, BenchLineHasTheFixedShape) {
  sky::FrameStats s{120, 8.25, 12.5, 117.3, 96.4};
  EXPECT_EQ(sky::benchLine(s), "bench: frames 120, median ms 8.25, p99 ms 12.50, fps 117.3, peak MB 96.4");
}

}  // namespace
