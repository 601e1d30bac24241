#pragma once
// Scripted runs: a plain text file of one command a line, executed between
// frames, so tests and players can automate a session.
//
//   wait SECONDS          real (unscaled) seconds; headless: SECONDS x 60 frames
//   frames N              N frames
//   wait-active PATH MAX  let frames pass until PATH is active; fails after MAX real seconds
//                         (headless: MAX x 60 frames)
//   click PATH            press and release the UI control at PATH (names from the scene root)
//   press PATH / release PATH
//   key down|up|tap NAME  a key (see platform/core/input.h for names); tap = down, then up a frame later
//   expect-active PATH / expect-inactive PATH
//   expect-focus PATH     keyboard/pad focus rests on the control at PATH
//   expect-text PATH TEXT the rest of the line, exactly
//   expect-pref int|string KEY VALUE
//   dump-prefs FILE       every stored key as one JSON object
//   screenshot FILE       a PNG of the next drawn frame
//   quit
// Blank lines and lines starting with '#' are skipped. Any failure names its line.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sky {

class Engine;

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;  ///< words after the verb
  std::string rest;               ///< everything after the verb's first argument(s), for texts
};

/// Parses a script; on error returns nullopt and sets `error` ("script.txt:3: unknown command \"jump\"").
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, const std::string& name,
                                                     std::string& error);

class ScriptRunner {
 public:
  enum class Status { Running, Finished, Failed };

  ScriptRunner(std::vector<ScriptCommand> commands, std::string name, bool headless);

  /// Runs commands until one needs frames to pass; call once before every frame.
  Status beforeFrame(Engine& engine, float frameSeconds);
  const std::string& error() const { return error_; }
  /// Set by the drawing backend: writes a PNG of the last frame; returns an error or "".
  std::function<std::string(const std::filesystem::path&)> screenshot;

 private:
  bool execute(const ScriptCommand& c, Engine& engine);
  bool waitDone(Engine& engine, float frameSeconds);  // false while still waiting (or failed)
  bool fail(const ScriptCommand& c, const std::string& message);

  std::vector<ScriptCommand> commands_;
  std::string name_;
  bool headless_;
  size_t next_ = 0;
  long framesLeft_ = 0;
  const ScriptCommand* waitingFor_ = nullptr;  // wait-active in progress
  double waitBudget_ = 0;                      // s (or frames headless) before it fails
  double secondsLeft_ = 0;
  std::vector<std::string> tapsToRelease_;
  std::string error_;
  bool finished_ = false;
};

}  // namespace sky
