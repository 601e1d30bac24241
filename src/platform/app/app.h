// SPDX-License-Identifier: MIT
#pragma once
// The game binary's shell: command line, store and content set-up, the main
// loop (headless or through a frontend that owns a window), scripted runs.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/replay/replay_format.h"

namespace CLI {
class App;
}

namespace sky {

class Engine;
class TypeRegistry;

struct AppOptions {
  bool headless = false;            ///< no window, no sound device, fixed 1/60 s frames
  std::string script;               ///< --script FILE
  std::filesystem::path contentDir; ///< --content-dir (default: found beside the executable)
  std::filesystem::path dataDir;    ///< --data-dir (default: XDG data home)/skyramp
  bool checkContent = false;        ///< validate every content file and exit
  long frames = -1;                 ///< --frames N: stop after N frames
  std::string screenshotFile;       ///< --screenshot FILE: written after the last frame
  long benchFrames = -1;            ///< --bench-frames N
  bool benchOverdraw = false;       ///< --bench-overdraw: count the opaque pass's shaded samples
  std::string renderScale;          ///< --render-scale auto|100|75|50 (empty: auto)
  bool windowed = false, fullscreen = false;
  std::string size;                 ///< --size WxH
  int level = -1;                   ///< --level N (game option)
  int bike = -1;                    ///< --bike I (game option)
  std::string autopilot;            ///< --autopilot MODE: "keyboard" rides the level by itself
  float autopilotNoise = 0.0f;      ///< --autopilot-noise X: human error, 0..1
  unsigned seed = 1;                ///< --seed K: seeds the autopilot's human error
  bool verbose = false;             ///< --verbose: info and debug lines on the terminal too
  std::string recordFile;           ///< --record FILE: the first ride of the run is recorded there
  std::string replayFile;           ///< --replay FILE: play a recorded ride back
};

/// Parses "WxH" (e.g. "1600x900"); false when it is not two positive integers.
bool parseWindowSize(const std::string& text, int& width, int& height);

/// A window, sound device and input pump; the drawing issue provides one.
class Frontend {
 public:
  virtual ~Frontend() = default;
  /// Feeds input into the engine; false when the window was closed.
  virtual bool pumpEvents(Engine& engine) = 0;
  /// Real seconds the last frame took (vsync paced).
  virtual float frameSeconds() = 0;
  /// Shows the frame the engine just drew.
  virtual void present(Engine& engine) = 0;
  /// The shell is about to load the first scene; the first drawn frame is timed from here.
  virtual void sceneLoadStarting() {}
  /// Writes a PNG of the last frame; returns an error message or "".
  virtual std::string screenshot(const std::filesystem::path& file) = 0;
  /// Set by the shell: the frontend calls it when the window loses focus (after releasing keys).
  std::function<void()> focusLost;
};

/// What the game plugs into the shell.
struct GameHooks {
  /// Registers every component type the content names; without it only the core and UI types are.
  std::function<void(TypeRegistry&)> registerTypes;
  /// Called once the engine exists (scene systems, platform hooks).
  std::function<void(Engine&, const AppOptions&)> install;
  /// Scene to load first; may also set the game's static values from the options.
  std::function<int(Engine&, const AppOptions&)> startScene;
  /// Builds a frontend (window); null when there is no display or none is built.
  std::function<std::unique_ptr<Frontend>(Engine&, const AppOptions&, std::string& error)> makeFrontend;
  /// Optional: the window lost focus during play (the game opens its pause panel).
  std::function<void(Engine&)> onFocusLost;

  // ---- Recorded rides (--record, --replay) ----
  /// Before a frame: true when a ride has just begun, with level, bike, hashes and clock start filled in.
  std::function<bool(Engine&, ReplayHeader&)> rideBegins;
  /// After a frame of the ride: finished, time and the bike's pose; false while there is no bike.
  std::function<bool(Engine&, ReplayOutcome&)> rideOutcome;
  /// Sets the game up to play `header` back; the scene to load, or -1 with `error` set
  /// (another course or tuning than the recording's).
  std::function<int(Engine&, const ReplayHeader&, std::string& error)> replayStart;
};

/// Runs the game; returns the process exit code.
int runApp(int argc, char** argv, const GameHooks& hooks);

}  // namespace sky
