// SPDX-License-Identifier: MIT
// The render-scale controller against fake frame-time feeds: no clocks, no GL.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/render_scale.h"

namespace {

using sky::RenderScaleController;

// A software rasteriser's frame: a fixed part plus a part that grows with the pixel count.
std::function<double(long, int)> pixelBound(double fixedMs, double fullScaleMs) {
  return [=](long, int percent) { return fixedMs + fullScaleMs * percent * percent / 1e4; };
}

struct FeedResult {
  int finalPercent;
  int changes;    // percent changes over the whole feed
  int lateChanges;  // changes in the last half
};

FeedResult feed(RenderScaleController& c, long frames, const std::function<double(long, int)>& ms) {
  FeedResult r{0, 0, 0};
  for (long f = 0; f < frames; ++f) {
    if (c.addFrame(ms(f, c.percent()))) {
      ++r.changes;
      if (f >= frames / 2) ++r.lateChanges;
    }
  }
  r.finalPercent = c.percent();
  return r;
}

TEST(RenderScale, SettlesWhereTheMachineKeepsUp) {
  struct Case {
    const char* name;
    std::function<double(long, int)> ms;
    int percent;     // where it ends
    int maxChanges;  // over 2,000 frames
  };
  const auto busyThenIdle = [](long f, int p) { return (f < 600 ? 30.0 : 8.0) * p * p / 1e4 + 0.5; };
  const auto hitches = [](long f, int) { return f % 15 == 0 ? 120.0 : 9.0; };
  // Just short of full scale: the step up looks fine from 85 % but misses at 100 %.
  const auto cliff = [](long, int p) { return p == 100 ? 19.0 : 10.0; };
  const Case cases[] = {
      {"fast machine goes straight to full scale", pixelBound(1, 8), 100, 1},
      {"two-core software renderer", pixelBound(1, 35), 60, 2},
      {"slower than the lowest level", pixelBound(2, 120), 50, 2},
      {"passing load, then back to full", busyThenIdle, 100, 10},
      // Frames that cost the same at any scale: the probe guesses low, then it walks up, never down.
      {"lone hitches move nothing", hitches, 100, 4},
      {"retries a failed level, ever more rarely", cliff, 85, 16},
  };
  for (const Case& k : cases) {
    RenderScaleController c;
    const FeedResult r = feed(c, 2000, k.ms);
    EXPECT_EQ(r.finalPercent, k.percent) << k.name;
    EXPECT_LE(r.changes, k.maxChanges) << k.name;
  }
}

TEST(RenderScale, FailedStepsUpBackOffButKeepTrying) {
  RenderScaleController c;
  int ups = 0, earlyUps = 0;
  for (long f = 0; f < 6000; ++f) {
    const int before = c.percent();
    c.addFrame(before == 100 ? 19.0 : 10.0);
    if (c.percent() > before) {
      ++ups;
      if (f < 1000) ++earlyUps;
    }
  }
  // Without the back-off a try comes every ~64 frames (90 over the run).
  EXPECT_LE(ups, 20);
  EXPECT_GE(ups - earlyUps, 4);  // still retrying long after the first failures
}

TEST(RenderScale, PinnedScaleIgnoresFrameTimes) {
  RenderScaleController c;
  c.setMode(75);
  EXPECT_EQ(feed(c, 500, pixelBound(5, 200)).changes, 0);
  EXPECT_EQ(c.percent(), 75);
  c.setMode(RenderScaleController::kAuto);
  EXPECT_EQ(c.percent(), 50);  // auto starts over at the lowest level, to probe
  feed(c, 200, pixelBound(5, 200));
  EXPECT_LT(c.percent(), 100);
  c.setMode(500);
  EXPECT_EQ(c.percent(), 100);  // clamped to the window
}

// The first frames decide where auto starts: no run spends its first second walking down from
// full scale (those frames are a benchmark's p99), and a fast machine is sharp within a few frames.
TEST(RenderScale, FirstGuessComesFromTheFirstFrames) {
  struct Case {
    const char* name;
    std::function<double(long, int)> ms;
    int guess;  // after the probe
  };
  const Case cases[] = {
      {"fast machine", pixelBound(1, 8), 100},
      {"middling machine", pixelBound(1, 18), 70},
      {"two-core software renderer", pixelBound(1, 35), 60},
      {"slower than the lowest level", pixelBound(2, 120), 50},
  };
  for (const Case& k : cases) {
    RenderScaleController c;
    int slowFrames = 0;  // frames over 1.5 budgets
    long decidedAt = -1;
    for (long f = 0; f < 400; ++f) {
      const double ms = k.ms(f, c.percent());
      if (ms > 25.0) ++slowFrames;
      if (c.addFrame(ms) && decidedAt < 0) decidedAt = f;
      if (f == 40) {
        EXPECT_EQ(c.percent(), k.guess) << k.name;
      }
    }
    if (k.guess != 50) {
      EXPECT_LT(decidedAt, 20) << k.name;
      EXPECT_EQ(slowFrames, 0) << k.name;  // only a machine slower than the lowest level has them
    }
  }
}

TEST(RenderScale, StartsWhereItSettledBefore) {
  RenderScaleController c;
  EXPECT_EQ(c.settledPercent(), 0);
  feed(c, 400, pixelBound(1, 35));
  const int settled = c.settledPercent();
  EXPECT_EQ(settled, 60);  // held for several windows

  RenderScaleController next;
  next.startAt(settled);
  EXPECT_EQ(next.percent(), 60);
  EXPECT_EQ(feed(next, 400, pixelBound(1, 35)).changes, 0);  // right from the first frame
  // Between levels: the next one down. Below the lowest: the lowest. A machine that got slower
  // since steps down from the remembered level.
  const std::pair<int, int> starts[] = {{100, 100}, {75, 70}, {10, 50}};
  for (auto [asked, at] : starts) {
    RenderScaleController s;
    s.startAt(asked);
    EXPECT_EQ(s.percent(), at) << asked;
  }
  RenderScaleController slower;
  slower.startAt(100);
  EXPECT_EQ(feed(slower, 400, pixelBound(1, 35)).finalPercent, 60);
  RenderScaleController pinned;
  pinned.setMode(75);
  pinned.startAt(50);
  EXPECT_EQ(pinned.percent(), 75);
  EXPECT_EQ(feed(pinned, 400, pixelBound(1, 35)).changes + pinned.settledPercent(), 0);
}

TEST(RenderScale, ParsesTheCommandLineWords) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"auto", RenderScaleController::kAuto}, {"100", 100}, {"75", 75}, {"50", 50},
      {"", std::nullopt}, {"60", std::nullopt}, {"Auto", std::nullopt}, {"75%", std::nullopt}};
  for (auto [text, mode] : cases) EXPECT_EQ(sky::parseRenderScale(text), mode) << text;
}

}  // namespace
