// SPDX-License-Identifier: MIT
#include "platform/app/app.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <spdlog/spdlog.h>
#include <sstream>

#include "platform/app/content_location.h"
#include "platform/app/logging.h"
#include "platform/app/script.h"
#include "platform/app/stop_signal.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/register_core.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/pref_store.h"
#include "platform/replay/replay_recorder.h"
#include "platform/ui/ui_events.h"

#ifndef SKY_VERSION
// Turns a command line into one run of the game and its exit code. runApp parses and checks the
// options, opens the store, builds the engine, content, optional frontend, script, recorder or
// replay inside one heap-allocated Run, and loads the first scene. runFrame then advances that Run
// a frame at a time, taking its time step from the frontend, the recording or a fixed value, until
// it returns false. finishRun comes last: it writes the recording and screenshot, compares a
// replay, saves progress and settles the exit code. Set-up failures return from runApp before the
// loop and skip finishRun.
#define SKY_VERSION "0.0.0"
#endif
// The content folder relative to the installed executable, and an optional last resort.
#ifndef SKY_INSTALLED_CONTENT
#define SKY_INSTALLED_CONTENT "../share/skyramp"
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR ""
#endif

namespace sky {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;  // s; fixed so headless runs repeat exactly
constexpr long kHeadlessDefaultFrames = 600;    // a headless run with no script stops after 10 s of game

constexpr int kUsageError = 2;  // exit code of a bad command line
// The numeric options' ranges, used by the checks and to explain a value that is no number.
struct NumberRange {
  // Must match the spelling registered in parseOptions: validateOptions counts the option by this
  // name and runApp searches parse errors for it.
  const char* option;
  long lo, hi;
  const char* what;  // how the out-of-range line names the allowed values
};
// Both ends are inclusive. The -1 that AppOptions holds for an option not given lies outside all
// four ranges, so a range may be tested only after checking that the option was given.
constexpr NumberRange kLevels{"--level", 1, 50, "levels are 1..50"};
constexpr NumberRange kBikes{"--bike", 0, 6, "bike indexes are 0..6"};
constexpr NumberRange kFrames{"--frames", 0, LONG_MAX, "frame counts are 0 or more"};
constexpr NumberRange kBenchFrames{"--bench-frames", 1, LONG_MAX, "frame counts are 1 or more"};
// Lets runApp find the range text for a value such as "two", which fails in the parser before
// validateOptions can see it. A new numeric option needs an entry here to get the same
// explanation.
constexpr NumberRange kRanges[] = {kLevels, kBikes, kFrames, kBenchFrames};

// The codes listed here are returned as plain numbers in checkContent, runFrame, finishRun and
// runApp, so a change there has to be repeated in this text.
constexpr const char* kHelpFooter = R"(Exit codes:
  0  success
  1  error: content problems (--check-content), no content found, the store or the window could not open
  2  usage error: unknown option or a value out of range; also a --script FILE that cannot be read
  3  a --script command failed (FILE:LINE: command: what went wrong)
  4  the --screenshot could not be written
  5  saved progress could not be written at quit (the run tells what was lost)
  6  a --record FILE could not be written, or no ride began in a --record run
  7  a --replay played back to another finish, time or final pose than it recorded
  128+N  stopped by signal N (SIGTERM 143, SIGINT 130, SIGHUP 129) after saving progress

Environment:
  XDG_DATA_HOME   saved progress goes to $XDG_DATA_HOME/skyramp (default ~/.local/share/skyramp)
  XDG_STATE_HOME  the last run's log goes to $XDG_STATE_HOME/skyramp/skyramp.log
                  (default ~/.local/state/skyramp; with --data-dir, into that folder)
  SDL_VIDEODRIVER SDL's video driver, e.g. offscreen to draw without a display
  ALSOFT_LOGLEVEL OpenAL Soft's own messages (0, the default here, keeps them off))";

// Binds options to the fields of `o` without reading anything yet: the values are written when
// runApp calls cli.parse, so `o` must outlive that call. Options left out keep their AppOptions
// defaults. The checks attached here fail inside the parser; numeric ranges and rules between
// options wait for validateOptions.
void parseOptions(CLI::App& cli, AppOptions& o) {
  cli.add_flag("--headless", o.headless, "No window and no sound device; fixed 1/60 s frames");
  cli.add_option("--script", o.script, "Run the commands of FILE, one a line")->type_name("FILE");
  cli.add_option("--content-dir", o.contentDir,
                 "Folder with the game's content (default: ../share/skyramp beside the executable, "
                 "else content/ beside it)")
      ->type_name("DIR");
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress (default: $XDG_DATA_HOME/skyramp)")
      ->type_name("DIR");
  cli.add_flag("--check-content", o.checkContent, "Validate every content file and exit");
  cli.add_option("--frames", o.frames, "Stop after N frames, N >= 0 (default: run until quit; headless: 600)")
      ->type_name("N");
  cli.add_option("--screenshot", o.screenshotFile, "Write a PNG of the last frame")->type_name("FILE");
  cli.add_option("--bench-frames", o.benchFrames, "Ride a level for N frames (N >= 1) and print frame timings")
      ->type_name("N");
  cli.add_flag("--bench-overdraw", o.benchOverdraw,
               "With --bench-frames: also count the samples a pixel the opaque pass shades (its frame times "
               "then include the counting)");
  cli.add_option("--render-scale", o.renderScale, "3D render scale for this run: auto, 100, 75 or 50 (percent)")
      ->type_name("MODE")
      ->check(CLI::IsMember({"auto", "100", "75", "50"}));
  cli.add_flag("--windowed", o.windowed, "Start in a window (the default)");
  cli.add_flag("--fullscreen", o.fullscreen, "Start full screen");
  // Kept as text, so validateOptions can quote a malformed size back to the user.
  cli.add_option("--size", o.size, "Window size in pixels (default: 1280x720)")->type_name("WxH");
  cli.add_option("--level", o.level, "Start level N (1..50) directly")->type_name("N");
  cli.add_option("--bike", o.bike, "Ride bike index I (0..6, default 0); needs --level")->type_name("I");
  cli.add_option("--autopilot", o.autopilot, "Ride the level by itself with a keyboard player's keys")
      ->check(CLI::IsMember({"keyboard"}));
  cli.add_option("--autopilot-noise", o.autopilotNoise, "Autopilot's human error, 0..1")->check(CLI::Range(0.0f, 1.0f));
  cli.add_option("--seed", o.seed, "Seed of the autopilot's human error");
  cli.add_flag("--verbose", o.verbose, "Print info and debug lines on the terminal too (default: warnings and errors)");
  cli.set_version_flag("--version", "skyramp " SKY_VERSION, "Print the version and exit");
  cli.add_option("--record", o.recordFile, "Record the run's first ride to FILE")->type_name("FILE");
  cli.add_option("--replay", o.replayFile, "Play back the ride recorded in FILE (drawn, or with --headless)")
      ->type_name("FILE");
  cli.footer(kHelpFooter);
}

// A replay that plays into another result than it recorded: physics or tuning changed.
std::string outcomeDifference(const ReplayOutcome& want, const ReplayOutcome& got) {
  constexpr float kPoseTolerance = 0.001f;  // m; the same build reproduces poses exactly
  std::string d;
  // Builds up one line from the parts that differ, each with a leading space because finishRun
  // prints it straight after a colon. An empty result means the replay matched.
  if (want.finished != got.finished)
    d += std::string(" finished ") + (got.finished ? "yes" : "no") + " (recorded " + (want.finished ? "yes" : "no") + ")";
  if (want.timeMs != got.timeMs)
    d += " time " + std::to_string(got.timeMs) + " ms (recorded " + std::to_string(want.timeMs) + " ms)";
  float moved = glm::length(want.pose.position - got.pose.position);
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared: equal unit rotations give 1 and a `turned` of 0, while a dot product of -0.9999
  // gives about 0.0001, well over the limit.
  float turned = 1.0f - std::abs(glm::dot(want.pose.rotation, got.pose.rotation));
  if (moved > kPoseTolerance || turned > 1e-6f)
    d += " final pose " + std::to_string(moved) + " m from the recorded one";
  return d;
}

// Every check of option values in one place: "" when the command line is usable, else one line
// naming the option and what it accepts.
std::string validateOptions(const CLI::App& cli, const AppOptions& o) {
  // Tells an option that was typed from one at its default, which the values alone cannot: --level
  // -1 is an error, but a level of -1 with no --level is normal.
  auto given = [&cli](const char* name) { return cli.count(name) > 0; };
  // Returns "" when the option is absent or in range. With --level 51 it gives "--level 51: out of
  // range, levels are 1..50".
  auto outside = [&](const NumberRange& r, long value) {
    return given(r.option) && (value < r.lo || value > r.hi)
               ? fmt::format("{} {}: out of range, {}", r.option, value, r.what)
               : std::string();
  };
  if (auto bad = outside(kLevels, o.level); !bad.empty()) return bad;
  if (given("--bike") && !given("--level")) return "--bike needs --level N (the level to ride it on)";
  if (auto bad = outside(kBikes, o.bike); !bad.empty()) return bad;
  if (auto bad = outside(kFrames, o.frames); !bad.empty()) return bad;
  if (auto bad = outside(kBenchFrames, o.benchFrames); !bad.empty()) return bad;
  if (o.benchOverdraw && !given("--bench-frames")) return "--bench-overdraw needs --bench-frames N (the run it counts in)";
  // Parsed here just to test the format; the numbers are dropped and o.size stays the text that
  // was given.
  int width = 0, height = 0;
  if (given("--size") && !parseWindowSize(o.size, width, height))
    return fmt::format("--size \"{}\": expected WIDTHxHEIGHT in pixels, such as 1280x720", o.size);
  if (o.windowed && o.fullscreen) return "--windowed and --fullscreen exclude each other; pick one";
  if (o.headless && (o.windowed || o.fullscreen))
    return fmt::format("--headless opens no window, so it excludes {}", o.windowed ? "--windowed" : "--fullscreen");
  return "";
}

// Prints the problems to stderr, one a line, and returns 1 if there are any. The ok line goes to
// stdout with the content root, which shows which folder was found and checked.
int checkContent(Engine& engine) {
  std::vector<std::string> problems;
  try {
    problems = engine.content()->checkAll();
  } catch (const std::exception& e) {
    // Each reader reports its own errors; this only keeps a missed one from aborting the check.
    problems.push_back(std::string("content check stopped: ") + e.what());
  }
  for (auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (problems.empty()) std::printf("content ok: %s\n", engine.content()->root().string().c_str());
  return problems.empty() ? 0 : 1;
}

// Returns null when the file does not load, leaving the reason in `error` for runApp to print. The
// file name goes along with the commands, and `headless` must already have its final value.
std::unique_ptr<ScriptRunner> loadScript(const std::string& file, bool headless, std::string& error) {
  auto commands = loadScriptFile(file, error);
  if (!commands) return nullptr;
  return std::make_unique<ScriptRunner>(std::move(*commands), file, headless);
}

// What one run owns. It lives on the heap: a browser's main loop keeps calling runFrame after
// runApp has returned to the page.
struct Run {
  // Order matters: members are destroyed from the last to the first, so the recorder, script and
  // frontend go before the engine they work on, and the engine goes before the types and store it
  // was constructed with.
  GameHooks hooks;
  AppOptions opts;
  std::unique_ptr<PrefStore> prefs;
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<ContentLibrary> content;
  std::unique_ptr<Frontend> frontend;
  std::unique_ptr<ScriptRunner> script;
  std::optional<Replay> playback;
  std::unique_ptr<ReplayRecorder> recorder;
  // The ride being recorded or played: the scene load it lives in, and what it came to.
  long rideLoad = -1;
  // rideDone is set once the scene changes after the ride, and keeps a second ride from being
  // recorded. haveStart marks that startPose holds the first pose the game reported.
  bool rideDone = false, haveStart = false;
  ReplayOutcome outcome;
  ReplayPose startPose;
  // Negative means no limit. Zero is a real limit: the run loads its scene and ends without an
  // engine frame.
  long frameLimit = -1;
  long frame = 0;
  int exitCode = 0;
};

// One turn of the main loop; false once the run is over.
bool runFrame(Run& r) {
  // Tested before the counter moves, so a limit of 3 runs frames 0, 1 and 2 and the fourth call
  // ends the run. In playback the limit is the number of recorded frames, which also keeps the
  // index `n` below within the recording.
  if (r.frameLimit >= 0 && r.frame >= r.frameLimit) return false;
  const long n = r.frame++;
  Engine& engine = *r.engine;
  // Comes before the time step is chosen, so the ride's very first frame is already recorded and
  // already runs on the quantized step. The scene load count remembered here is how a later
  // restart or scene change is noticed.
  if (r.recorder && !r.recorder->recording() && !r.rideDone && r.hooks.rideBegins) {
    ReplayHeader h;
    if (r.hooks.rideBegins(engine, h)) {
      r.recorder->begin(h);
      r.rideLoad = engine.sceneLoads();
    }
  }
  // Leaves the exit code alone: finishRun asks for the signal again and sets the code after the
  // recording and screenshot are dealt with.
  if (stopSignal()) return false;
  if (r.frontend && !r.frontend->pumpEvents(engine)) return false;
  float dt = r.frontend ? r.frontend->frameSeconds() : kHeadlessFrame;
  // Drawn frame times go on a 0.1 ms grid that records in a byte; the ride runs on the same value.
  if (r.recorder && r.recorder->recording() && r.frontend) dt = quantizeFrameStep(dt);
  // The recorded step replaces whatever was measured, since the physics must see the same steps to
  // reach the same result. Focus losses are passed to the game's hook here, because the window's
  // own focusLost callback does nothing during playback.
  if (r.playback) {
    const ReplayFrame& f = r.playback->frames[static_cast<size_t>(n)];
    dt = f.step;
    for (const InputEvent& e : f.events)
      if (e.kind == InputEvent::Kind::FocusLost && r.hooks.onFocusLost) r.hooks.onFocusLost(engine);
    std::string why = applyReplayEvents(engine, f);
    if (!why.empty()) {
      std::fprintf(stderr, "skyramp: %s: frame %ld: %s\n", r.opts.replayFile.c_str(), n, why.c_str());
      r.exitCode = 3;
      return false;
    }
  }
  // The script acts before the engine frame, so its commands take effect in the frame about to
  // run. A finished script ends the run at once, without another engine frame and with the exit
  // code unchanged.
  if (r.script) {
    auto status = r.script->beforeFrame(engine, dt);
    if (status == ScriptRunner::Status::Failed) {
      std::fprintf(stderr, "skyramp: %s\n", r.script->error().c_str());
      r.exitCode = 3;
      return false;
    }
    if (status == ScriptRunner::Status::Finished) return false;
  }
  engine.frame(dt);
  // Gets the same dt that the engine just ran on; a different value would make the recording play
  // back differently.
  if (r.recorder) r.recorder->endFrame(dt);
  // rideLoad stays negative unless a ride is being recorded or played back, so ordinary runs skip
  // this.
  if (r.rideLoad >= 0 && !r.rideDone) {
    // A changed count means the ride's scene is gone. The outcome is then left as the last frame
    // of the ride reported it, instead of being overwritten from the new scene. In the other
    // branch rideOutcome must be called before haveStart is tested, or the outcome would freeze at
    // the first pose.
    if (engine.sceneLoads() != r.rideLoad) {
      r.rideDone = true;  // restart, next or home: the recording holds one ride
      if (r.recorder) r.recorder->stop();
    } else if (r.hooks.rideOutcome && r.hooks.rideOutcome(engine, r.outcome) && !r.haveStart) {
      r.startPose = r.outcome.pose;
      r.haveStart = true;
    }
  }
  if (r.frontend) r.frontend->present(engine);
  return !engine.quitRequested();
}

// Runs once, after runFrame has returned false. A failure in one step does not stop the later
// ones, and the first non-zero exit code is kept: a script failure (3) followed by a failed
// screenshot (4) still exits with 3, though both messages are printed.
int finishRun(Run& r) {
  if (r.recorder) {
    // No ride ever began, so there is no header or outcome worth writing, and the file is not
    // touched.
    if (r.rideLoad < 0) {
      std::fprintf(stderr, "skyramp: --record: no ride began in this run, so nothing was recorded\n");
      r.exitCode = r.exitCode ? r.exitCode : 6;
    } else {
      Replay& rp = r.recorder->replay();
      // The header was handed to the recorder before the ride's first frame, when no pose had been
      // reported yet, so the start pose is filled in now, together with the final outcome.
      rp.header.start = r.startPose;
      rp.outcome = r.outcome;
      std::string why;
      if (!writeReplayFile(r.opts.recordFile, rp, why)) {
        std::fprintf(stderr, "skyramp: %s\n", why.c_str());
        r.exitCode = r.exitCode ? r.exitCode : 6;
      } else {
        std::printf("record: level %d bike %d: %zu frames to %s\n", rp.header.level, rp.header.bike,
                    rp.frames.size(), r.opts.recordFile.c_str());
      }
    }
  }
  // Skipped when playback broke off with an error, as a half-played ride would differ from its
  // recording for that reason alone.
  if (r.playback && r.exitCode == 0) {
    std::string d = outcomeDifference(r.playback->outcome, r.outcome);
    if (!d.empty()) {
      std::fprintf(stderr, "skyramp: %s plays back differently:%s\n", r.opts.replayFile.c_str(), d.c_str());
      r.exitCode = 7;
    }
    std::fflush(stderr);
    std::printf("replay: level %d bike %d finished %s time %ld ms\n", r.playback->header.level,
                r.playback->header.bike, r.outcome.finished ? "yes" : "no", r.outcome.timeMs);
  }
  // A run without a frontend has drawn nothing, so asking for a screenshot there counts as a
  // failure with code 4.
  if (!r.opts.screenshotFile.empty()) {
    std::string shotError = r.frontend ? r.frontend->screenshot(r.opts.screenshotFile)
                                       : "no drawing in this run (headless), so no screenshot";
    if (!shotError.empty()) {
      std::fprintf(stderr, "skyramp: %s\n", shotError.c_str());
      r.exitCode = r.exitCode ? r.exitCode : 4;
    }
  }
  // Read again here because runFrame merely stopped the loop. A signal does not cut the ending
  // short: the store is still saved below.
  if (const int sig = stopSignal()) {
    std::fprintf(stderr, "skyramp: stopped by signal %d (%s); saving progress\n", sig, strsignal(sig));
    r.exitCode = r.exitCode ? r.exitCode : stopExitCode(sig);
  }
  if (!r.prefs->finish()) {
    // Kept in memory all session; now it is lost, and the caller must hear of it.
    std::fprintf(stderr, "skyramp: progress could not be saved to %s; changes since the last save are lost\n",
                 r.prefs->file().string().c_str());
    r.exitCode = r.exitCode ? r.exitCode : 5;
  }
  return r.exitCode;
}

#ifdef __EMSCRIPTEN__
// The browser owns the loop: one frame per animation frame, then the exit code to the page
// (forced, or the runtime keeps running and the page never learns it).
[[noreturn]] void runInBrowser(std::unique_ptr<Run> run) {
  // The 0 asks for the browser's own animation frame rate, and `true` makes the call leave by
  // unwinding instead of returning. release() passes ownership of the Run to the callback, which
  // deletes it after the last frame; the exit code is copied out first because it lives in the
  // Run.
  emscripten_set_main_loop_arg(
      [](void* raw) {
        Run* r = static_cast<Run*>(raw);
        if (runFrame(*r)) return;
        const int code = finishRun(*r);
        delete r;
        emscripten_cancel_main_loop();
        emscripten_force_exit(code);
      },
      run.release(), 0, true);
  std::abort();  // not reached: the call above unwinds to the page
}
#endif

}  // namespace

bool parseWindowSize(const std::string& text, int& width, int& height) {
  // Splits at the first 'x'. For "1280x720x2" the height part is "720x2", which the number check
  // below rejects.
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  // Accepts a part only if from_chars uses all of it and the value is positive. Empty text,
  // trailing characters, 0, negative numbers and values too big for an int all fail.
  auto number = [](std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out > 0;
  };
  std::string_view all(text);
  // The width may already be written when the height fails, so callers must not use either value
  // after false.
  return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

// The order of the steps is part of how this works: options come before logging, the store before
// the engine that takes it, types before the engine, content before anything is loaded from it,
// and the frontend before the script, which may use it. Usage errors, and script or replay files
// that cannot be used, return 2; other set-up failures return 1.
int runApp(int argc, char** argv, const GameHooks& hooks) {
  auto run = std::make_unique<Run>();
  // The hooks are copied into the Run because runFrame needs them after runApp has returned in a
  // browser.
  run->hooks = hooks;
  // Refers into the heap-allocated Run, so values changed further down, such as headless, are also
  // seen by runFrame and finishRun.
  AppOptions& opts = run->opts;
  CLI::App cli{"Skyramp: a motorbike stunt game", "skyramp"};
  parseOptions(cli, opts);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // The parser reports --help and --version as exceptions too, with exit code 0; cli.exit prints
    // their text.
    if (e.get_exit_code() == 0) return cli.exit(e);  // --help, --version
    std::string range;  // "--level two" says what --level takes, as an out-of-range value would
    // The space after the name stops a longer option with the same beginning from matching.
    // "--frames " is not found in "--bench-frames " either, since that has a single dash before
    // "frames".
    if (dynamic_cast<const CLI::ConversionError*>(&e))
      for (const auto& r : kRanges)
        if (std::string_view(e.what()).find(std::string(r.option) + " ") != std::string_view::npos) range = r.what;
    std::fprintf(stderr, "skyramp: %s%s (see --help)\n", e.what(), range.empty() ? "" : ("; " + range).c_str());
    return kUsageError;
  }
  if (std::string bad = validateOptions(cli, opts); !bad.empty()) {
    std::fprintf(stderr, "skyramp: %s\n", bad.c_str());
    return kUsageError;
  }
  if (opts.dataDir.empty()) opts.dataDir = defaultDataFolder();
  // A run with its own data folder keeps its log there too, so it leaves nothing elsewhere.
  const auto logFolder = cli.count("--data-dir") ? opts.dataDir : defaultStateFolder();
  // A log file that cannot be opened costs a warning, not the run: the terminal logger is already
  // in place when the message is given.
  if (std::string why = setupLogging(opts.verbose, logFolder / kLogFileName); !why.empty()) spdlog::warn("{}", why);
  if (opts.contentDir.empty()) {
    const auto tried = contentCandidates(executableFolder(argc > 0 ? argv[0] : nullptr), SKY_INSTALLED_CONTENT,
                                         SKY_CONTENT_DIR);
    opts.contentDir = findContentFolder(tried);
    if (opts.contentDir.empty()) {
      // Joins the tried folders with commas, so the error shows where content was expected.
      std::string list;
      for (const auto& dir : tried) list += (list.empty() ? "" : ", ") + dir.string();
      std::fprintf(stderr, "skyramp: no content folder found (looked in %s); pass --content-dir DIR\n", list.c_str());
      return 1;
    }
  }
  spdlog::debug("skyramp {}, content {}, data {}", SKY_VERSION, opts.contentDir.string(), opts.dataDir.string());
  if (opts.checkContent) opts.headless = true;  // a check opens no window and no sound device

  // Before the store opens and before the window library could claim them.
  installStopSignals();
  // A replay plays into a store of its own: it earns nothing and needs no data folder.
  if (opts.checkContent || !opts.replayFile.empty()) {
    run->prefs = PrefStore::openInMemory();
  } else {
    auto opened = PrefStore::open(opts.dataDir);
    if (!opened.ok()) {
      std::fprintf(stderr, "skyramp: %s\n", opened.error.c_str());
      return 1;
    }
    run->prefs = std::move(opened.store);
  }

  TypeRegistry& types = run->types;
  // A registerTypes hook replaces the two built-in registrations and does not add to them, so it
  // has to register the core and UI types itself if the content uses them.
  if (hooks.registerTypes) {
    hooks.registerTypes(types);
  } else {
    registerCoreTypes(types);
    registerUiTypes(types);
  }
  run->engine = std::make_unique<Engine>(types, *run->prefs);
  Engine& engine = *run->engine;
  run->content = std::make_unique<ContentLibrary>(engine, opts.contentDir);
  // The engine gets a plain pointer; the Run remains the owner of the content library.
  engine.setContent(run->content.get());
  installUi(engine);
  if (!opts.headless) silenceAudioLibraryNoise();  // before the sound device opens
  if (hooks.install) hooks.install(engine, opts);
  // Placed after the types and the game's install hook, so the check sees the same set-up as a
  // real run. It returns before any scene loads.
  if (opts.checkContent) return checkContent(engine);

  std::optional<Replay>& playback = run->playback;
  // The three tests share one way out: `playback` stays empty, `why` holds the reason and the run
  // ends with code 2. A replay supplies all the input itself, which rules out a script or a new
  // recording beside it.
  if (!opts.replayFile.empty()) {
    std::string why;
    if (!opts.script.empty() || !opts.recordFile.empty()) why = "--replay plays recorded input; it takes no --script or --record";
    else if (!hooks.replayStart) why = "this build cannot play replays";
    else playback = readReplayFile(opts.replayFile, why);
    if (!playback) {
      std::fprintf(stderr, "skyramp: %s\n", why.c_str());
      return 2;
    }
  }
  std::unique_ptr<ReplayRecorder>& recorder = run->recorder;
  // Created idle. runFrame starts it when rideBegins reports a ride.
  if (!opts.recordFile.empty()) recorder = std::make_unique<ReplayRecorder>(engine);

  std::unique_ptr<Frontend>& frontend = run->frontend;
  if (!opts.headless) {
    std::string why;
    if (hooks.makeFrontend) frontend = hooks.makeFrontend(engine, opts, why);
    if (frontend) {
      // The raw pointers stay valid because the Run owns both the frontend and the engine and
      // never moves on the heap. The loss is recorded as well as passed to the game, so playback
      // can repeat the pause it causes.
      frontend->focusLost = [&engine, r = run.get()] {
        if (!r->opts.replayFile.empty()) return;  // playback gets its focus changes from the file
        if (r->recorder) r->recorder->shellEvent(InputEvent::of(InputEvent::Kind::FocusLost));
        if (r->hooks.onFocusLost) r->hooks.onFocusLost(engine);
      };
    }
    // A missing frontend has two meanings: with a reason in `why` the window failed and the run
    // ends, without one the build has no window and carries on headless. The flag is updated
    // because the script and the default frame limit below depend on it.
    if (!frontend) {
      if (!why.empty()) {
        std::fprintf(stderr, "skyramp: %s\n", why.c_str());
        return 1;
      }
      std::printf("skyramp: this build opens no window, running headless\n");
      opts.headless = true;
    }
  }

  if (!opts.script.empty()) {
    std::string err;
    run->script = loadScript(opts.script, opts.headless, err);
    if (!run->script) {
      std::fprintf(stderr, "skyramp: %s\n", err.c_str());
      return 2;
    }
    if (frontend) {
      run->script->screenshot = [f = frontend.get()](const std::filesystem::path& file) {
        return f->screenshot(file);
      };
    }
    if (recorder)
      run->script->uiAction = [r = run.get()](const std::string& verb, const std::string& path) {
        using K = InputEvent::Kind;
        // Script actions on the UI are recorded as events of their own, so the ride can be played
        // back without the script. A verb other than "click" or "press" is stored as a release.
        r->recorder->shellEvent(
            InputEvent::of(verb == "click" ? K::UiClick : verb == "press" ? K::UiPress : K::UiRelease, path));
      };
  }

  std::string err;
  // Scene 0 is loaded when the game gives no startScene hook.
  int first = 0;
  if (playback) {
    // Runs before the scene load, so the game can set itself up for the recorded ride. A negative
    // result refuses the recording and ends the run with code 2.
    first = hooks.replayStart(engine, playback->header, err);
    if (first < 0) {
      std::fprintf(stderr, "skyramp: %s: %s\n", opts.replayFile.c_str(), err.c_str());
      return 2;
    }
  } else if (hooks.startScene) {
    first = hooks.startScene(engine, opts);
  }
  if (frontend) frontend->sceneLoadStarting();
  if (!engine.loadSceneNow(first, &err)) {
    std::fprintf(stderr, "skyramp: %s\n", err.c_str());
    return 1;
  }

  // -1 from an absent --frames carries over as no limit, unless one of the cases below replaces
  // it.
  run->frameLimit = opts.frames;
  // An autopilot run ends itself when the level is over.
  if (run->frameLimit < 0 && opts.headless && !run->script && opts.autopilot.empty())
    run->frameLimit = kHeadlessDefaultFrames;
  // The recording's length overrides --frames: 1200 recorded frames play as 0 to 1199 and then the
  // run ends. The ride is tied to the scene loaded just above, so rideLoad has to be read after
  // that load.
  if (playback) {
    restoreReplayClocks(engine, playback->header);
    engine.input().setPlaybackOnly(true);
    run->frameLimit = static_cast<long>(playback->frames.size());
    run->rideLoad = engine.sceneLoads();
  }
#ifdef __EMSCRIPTEN__
  runInBrowser(std::move(run));
#else
  // The work is all in the condition; however the loop ends, finishRun still saves and reports.
  while (runFrame(*run)) {
  }
  return finishRun(*run);
#endif
}

}  // namespace sky
