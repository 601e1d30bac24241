// SPDX-License-Identifier: MIT
#pragma once
// Scripted runs: a plain text file of one command a line, executed between
// frames, so tests and players can automate a session.
//
//   wait SECONDS          real (unscaled) seconds (a plain decimal); headless: SECONDS x 60 frames
//   frames N              N frames (a whole number)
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
//   screenshot FILE       a PNG of the next drawn frame (FILE's folder must exist)
//   quit
// Blank lines and lines starting with '#' are skipped. Any failure names its line; an
// output that cannot be written completely is a failure too.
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
  long frames = 0;                ///< frames: N, parsed once when the script is read
  double seconds = 0;             ///< wait / wait-active: seconds, parsed once when the script is read
};

/// Longest wait a script may ask for (s): far beyond any test, and its frame count fits a long.
inline constexpr double kMaxScriptSeconds = 1e6;
/// Most frames one `frames` command may ask for (60 frames a second for kMaxScriptSeconds).
inline constexpr long kMaxScriptFrames = 60'000'000;
/// Largest script file read (bytes); a script is a few hundred lines.
inline constexpr long kMaxScriptBytes = 1 << 20;

/// Reads and parses a script file; refuses what is not a regular file or is larger than
/// kMaxScriptBytes. On error returns nullopt with a message naming the file.
std::optional<std::vector<ScriptCommand>> loadScriptFile(const std::filesystem::path& file, std::string& error);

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
  /// Told of every UI press, release or click the script made ("click", path), so a recording holds it.
  std::function<void(const std::string& verb, const std::string& path)> uiAction;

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
