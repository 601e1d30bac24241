// SPDX-License-Identifier: MIT
#include "platform/window/window_frontend.h"

#include <SDL.h>
#include "platform/render/gl.h"
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/core/engine.h"
#include "platform/core/options.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/png_io.h"
#include "platform/render/render_scale.h"
#include "platform/render/renderer.h"
#include "platform/window/frame_stats.h"
#include "platform/window/sdl_input.h"
#include "platform/window/window.h"

namespace sky {

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFirstFrameSeconds = 1.0f / 60.0f;  // before any frame has been timed
constexpr float kBenchFrameSeconds = 1.0f / 60.0f;  // fixed, so every machine draws the same frames

// The render scale this run's command line pins (percent), if any: the one it names, else full
// scale for scripted and --frames runs, so their pictures repeat.
std::optional<int> pinnedRenderScale(const AppOptions& o) {
  if (auto named = parseRenderScale(o.renderScale)) return named;
  if (!o.script.empty() || o.frames >= 0) return 100;
  return std::nullopt;
}

// Where auto render scale settled in this window size (percent, int), so the next session starts
// there: "options.autoRenderScale.1280x720".
std::string settledScaleKey(glm::ivec2 size) {
  return "options.autoRenderScale." + std::to_string(size.x) + "x" + std::to_string(size.y);
}

class WindowFrontend final : public Frontend {
 public:
  WindowFrontend(std::unique_ptr<Window> window, std::unique_ptr<Renderer> renderer, const AppOptions& o)
      : window_(std::move(window)), renderer_(std::move(renderer)), benchFrames_(o.benchFrames) {
    const std::optional<int> pinned = pinnedRenderScale(o);
    scalePinned_ = pinned.has_value();
    scale_.setMode(pinned.value_or(RenderScaleController::kAuto));
    waitForGpu_ = o.benchFrames > 0 || window_->driver() == "offscreen";
    if (benchFrames_ > 0) {
      frameMs_.reserve(size_t(benchFrames_));
      // Counting samples makes a software driver compile counting variants of every program,
      // so only a run that asks for it pays for that.
      renderer_->sceneSettings().countShadedSamples = o.benchOverdraw;
    }
    fixedSize_ = !o.size.empty() || o.benchFrames > 0 || !o.script.empty();
  }

  ~WindowFrontend() override = default;

  void sceneLoadStarting() override {
    loadStarted_ = Clock::now();
    timingLoad_ = true;
  }

  void attach(Engine& engine) {
    engine.setRenderer(renderer_.get());
    PrefStore& prefs = engine.prefs();
    renderer_->setShowFrameTime(prefs.getInt(kOptionShowFrameTimeKey) == 1);
    // The options panel's choice, unless this run's command line or kind already pinned one.
    renderScaleOption_ = storedRenderScale(engine);
    if (!scalePinned_) scale_.setMode(renderScaleOption_);
    syncSize(engine);
    startWhereSettled(engine);
    renderer_->setRenderScale(scale_.percent() / 100.0f);
    renderer_->prepare();
  }

  bool pumpEvents(Engine& engine) override {
    Input& in = engine.input();
    input_.beginFrame(in);
    if (benchFrames_ > 0 && presented_ == 0) in.keyDown("Up");  // the scripted rider holds the throttle
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) open = false;
      if (e.type == SDL_WINDOWEVENT) windowEvent(engine, e.window);
      if (e.type == SDL_KEYDOWN && !e.key.repeat && fullscreenKey(e.key.keysym)) {
        window_->toggleFullscreen();
        engine.prefs().setString(kOptionWindowKey, window_->fullscreen() ? "fullscreen" : "windowed");
      }
      input_.handle(e, in, window_->drawableSize(), windowSize());
    }
    input_.endFrame(in);
    syncSize(engine);
    followOptions(engine);
    if (benchFrames_ > 0 && presented_ >= benchFrames_) {
      finishBench();
      return false;
    }
    return open;
  }

  float frameSeconds() override {
    if (benchFrames_ > 0) return kBenchFrameSeconds;
    const auto now = Clock::now();
    float s = started_ ? std::chrono::duration<float>(now - last_).count() : kFirstFrameSeconds;
    started_ = true;
    last_ = now;
    return s;
  }

  void present(Engine& engine) override {
    renderer_->finishFrame(engine);
    // The scale follows the frame's work, not the wait for the display: with vsync on, the
    // interval between frames hides any headroom. So finish the work before the swap.
    const bool timeWork = scale_.mode() == RenderScaleController::kAuto;
    if (timeWork) glFinish();
    const auto worked = Clock::now();
    window_->swap();
    // Nothing paces an offscreen surface or an unsynced benchmark: wait for the GPU, or frames
    // queue up inside the driver (memory grows and the timings say nothing).
    if (waitForGpu_) glFinish();
    const auto now = Clock::now();
    if (presented_ == 0) {
      if (timingLoad_) firstFrameMs_ = std::chrono::duration<double, std::milli>(now - loadStarted_).count();
      spdlog::info("first frame drawn ({} driver) {:.0f} ms after the scene began loading", window_->driver(),
                   firstFrameMs_);
    }
    // The first frames after a load, and any stall, are where late shader compiles show.
    if (presented_ > 0) {
      const double took = std::chrono::duration<double, std::milli>(now - lastPresent_).count();
      if (presented_ < 4 || took > 100) spdlog::debug("frame {} took {:.1f} ms", presented_, took);
    }
    if (presented_ > 0) {
      const double ms = std::chrono::duration<double, std::milli>(now - lastPresent_).count();
      if (benchFrames_ > 0) {
        frameMs_.push_back(ms);
        const RenderStats& r = renderer_->stats();
        draws_ += r.drawCalls;
        triangles_ += r.triangles;
        shadowTriangles_ += r.shadowTriangles;
        if (r.shadedPerPixel > 0) shaded_ += r.shadedPerPixel, ++shadedFrames_;
      }
      if (timeWork && scale_.addFrame(std::chrono::duration<double, std::milli>(worked - lastPresent_).count())) {
        renderer_->setRenderScale(scale_.percent() / 100.0f);
        spdlog::debug("render scale {}% after a median frame of {:.1f} ms", scale_.percent(), scale_.lastMedianMs());
      }
      if (timeWork && scale_.settledPercent() != storedSettled_) rememberSettled(engine);
    }
    lastPresent_ = now;
    ++presented_;
  }

  std::string screenshot(const std::filesystem::path& file) override {
    std::string error = renderer_->readFrame(shot_);
    if (!error.empty()) return file.string() + ": " + error;
    return writePng(file, shot_);
  }

 private:
  glm::ivec2 windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->handle(), &w, &h);
    return {w, h};
  }

  static bool fullscreenKey(const SDL_Keysym& k) {
    return k.sym == SDLK_F11 || ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT));
  }

  void syncSize(Engine& engine) {
    const glm::ivec2 size = glm::max(window_->drawableSize(), glm::ivec2(1));
    engine.input().setScreenSize(size);
    renderer_->setDrawableSize(size);
  }

  // The options panel writes the store; what it changed shows within half a second.
  void followOptions(Engine& engine) {
    if (++optionFrames_ % 30 != 0) return;
    PrefStore& prefs = engine.prefs();
    if (prefs.hasKey(kOptionWindowKey) && (prefs.getString(kOptionWindowKey) == "fullscreen") != window_->fullscreen())
      window_->toggleFullscreen();
    renderer_->setShowFrameTime(prefs.getInt(kOptionShowFrameTimeKey) == 1);
    const int scale = storedRenderScale(engine);
    if (scale == renderScaleOption_ || scalePinned_) return;
    renderScaleOption_ = scale;
    scale_.setMode(scale);
    startWhereSettled(engine);
    renderer_->setRenderScale(scale_.percent() / 100.0f);
  }

  // A player's second session starts at the scale the first one settled on. Benchmarks neither
  // read nor write it, so their runs stay comparable whatever ran before.
  void startWhereSettled(Engine& engine) {
    storedSettled_ = 0;
    if (benchFrames_ > 0 || scale_.mode() != RenderScaleController::kAuto) return;
    const std::string key = settledScaleKey(window_->drawableSize());
    if (!engine.prefs().hasKey(key)) return;
    const int percent = engine.prefs().getInt(key);
    if (percent < RenderScaleController::kLevels.back() || percent > 100) return;  // damaged: probe afresh
    scale_.startAt(percent);
    storedSettled_ = percent;
  }

  void rememberSettled(Engine& engine) {
    const int percent = scale_.settledPercent();
    storedSettled_ = percent;
    if (benchFrames_ > 0 || percent == 0) return;
    engine.prefs().setInt(settledScaleKey(window_->drawableSize()), percent);
  }

  void windowEvent(Engine& engine, const SDL_WindowEvent& w) {
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED && !window_->fullscreen() && !fixedSize_) {
      // Remembered for the next start.
      engine.prefs().setInt(kOptionWindowWidthKey, w.data1);
      engine.prefs().setInt(kOptionWindowHeightKey, w.data2);
    }
    // A hidden or minimised window (a browser tab in the background) counts as lost focus.
    if (w.event != SDL_WINDOWEVENT_FOCUS_LOST && w.event != SDL_WINDOWEVENT_HIDDEN &&
        w.event != SDL_WINDOWEVENT_MINIMIZED)
      return;
    // Keys held while another window takes focus would stay down for ever; let go, then pause.
    input_.releaseAll(engine.input());
    if (focusLost) focusLost();
  }

  void finishBench() {
    const RenderStats& r = renderer_->stats();
    spdlog::info("last frame: {} draws, {} triangles, {} in the shadow map, {} culled, {} particles, scale {}%",
                 r.drawCalls, r.triangles, r.shadowTriangles, r.culled, r.particles,
                 int(renderer_->renderScale() * 100 + 0.5f));
    FrameStats s = summarizeFrames(frameMs_);
    s.peakMegabytes = peakResidentMegabytes();
    if (s.frames > 0) {
      s.drawsPerFrame = double(draws_) / s.frames;
      s.trianglesPerFrame = double(triangles_) / s.frames;
      s.shadowTrianglesPerFrame = double(shadowTriangles_) / s.frames;
    }
    s.scalePercent = int(renderer_->renderScale() * 100 + 0.5f);
    s.firstFrameMs = firstFrameMs_;
    s.shadedPerPixel = shadedFrames_ ? shaded_ / shadedFrames_ : 0;
    std::fflush(stderr);
    std::printf("%s\n", benchLine(s).c_str());
    std::fflush(stdout);
    benchFrames_ = -1;
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  SdlInput input_;
  long benchFrames_;
  long presented_ = 0;
  int renderScaleOption_ = 0;  // percent from the options, 0 = auto
  long optionFrames_ = 0;
  bool fixedSize_ = false;     // --size: a run that must not change the player's window
  bool scalePinned_ = false;   // --render-scale, a script or --frames: the options do not apply
  bool started_ = false, waitForGpu_ = false;
  RenderScaleController scale_;
  int storedSettled_ = 0;     // the settled auto scale last read or written (percent), 0 = none
  long long draws_ = 0, triangles_ = 0, shadowTriangles_ = 0;  // summed over the benchmark's timed frames
  Clock::time_point last_, lastPresent_, loadStarted_;
  bool timingLoad_ = false;
  double firstFrameMs_ = 0;  // load start to the first frame shown (ms)
  double shaded_ = 0;        // opaque samples per pixel, summed over the frames that counted them
  long shadedFrames_ = 0;
  std::vector<double> frameMs_;
  Rgba8Image shot_;
};

}  // namespace

std::unique_ptr<Frontend> makeWindowFrontend(Engine& engine, const AppOptions& o, std::string& error) {
  WindowSettings settings;
  if (!o.size.empty() && !parseWindowSize(o.size, settings.width, settings.height)) {
    error = "--size \"" + o.size + "\": expected WIDTHxHEIGHT in pixels, such as 1280x720";
    return nullptr;
  }
  if (o.windowed && o.fullscreen) {
    error = "--windowed and --fullscreen exclude each other; pick one";
    return nullptr;
  }
  settings.fullscreen = o.fullscreen;
  // The player's window from the last start, unless the command line chose one.
  PrefStore& prefs = engine.prefs();
  if (!o.windowed && !o.fullscreen) settings.fullscreen = prefs.getString(kOptionWindowKey) == "fullscreen";
  if (o.size.empty() && prefs.getInt(kOptionWindowWidthKey) >= 320 && prefs.getInt(kOptionWindowHeightKey) >= 240) {
    settings.width = prefs.getInt(kOptionWindowWidthKey);
    settings.height = prefs.getInt(kOptionWindowHeightKey);
  }
  settings.vsync = o.benchFrames < 0;  // benchmarks measure the frame, not the display
  // Touches arrive as finger events only; mouse clicks stay mouse clicks.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Only runs that may take a screenshot pay for keeping the frame after it was shown.
  const bool keepFrame = !o.script.empty() || !o.screenshotFile.empty();
  // A run that starts at full scale draws the world straight into the window, which then needs
  // depth; any other keeps the window without, for the cheaper upscale (a later change of the
  // option still draws right, through the copy).
  settings.depth = !keepFrame && pinnedRenderScale(o).value_or(storedRenderScale(engine)) == 100;
  auto window = Window::open(settings, error);
  if (!window) return nullptr;
  auto renderer = Renderer::create(error);
  if (!renderer) return nullptr;
  renderer->setKeepFrame(keepFrame);
  renderer->setWindowDepth(settings.depth);
  auto frontend = std::make_unique<WindowFrontend>(std::move(window), std::move(renderer), o);
  frontend->attach(engine);
  return frontend;
}

}  // namespace sky
