#include "platform/app/app.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <spdlog/spdlog.h>
#include <sstream>

#include "platform/app/content_location.h"
#include "platform/app/logging.h"
#include "platform/app/script.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/register_core.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui_events.h"

#ifndef SKY_VERSION
#define SKY_VERSION "0.0.0"
#endif
// The content folder relative to the installed executable, and an optional last resort.
#ifndef SKY_INSTALLED_CONTENT
#define SKY_INSTALLED_CONTENT "../share/skyramp"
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
  const char* option;
  long lo, hi;
  const char* what;  // how the out-of-range line names the allowed values
};
constexpr NumberRange kLevels{"--level", 1, 50, "levels are 1..50"};
constexpr NumberRange kBikes{"--bike", 0, 6, "bike indexes are 0..6"};
constexpr NumberRange kFrames{"--frames", 0, LONG_MAX, "frame counts are 0 or more"};
constexpr NumberRange kBenchFrames{"--bench-frames", 1, LONG_MAX, "frame counts are 1 or more"};
constexpr NumberRange kRanges[] = {kLevels, kBikes, kFrames, kBenchFrames};

constexpr const char* kHelpFooter = R"(Exit codes:
  0  success
  1  error: content problems (--check-content), no content found, the store or the window could not open
  2  usage error: unknown option or a value out of range; also a --script FILE that cannot be read
  3  a --script command failed (FILE:LINE: command: what went wrong)
  4  the --screenshot could not be written

Environment:
  XDG_DATA_HOME   saved progress goes to $XDG_DATA_HOME/skyramp (default ~/.local/share/skyramp)
  XDG_STATE_HOME  the last run's log goes to $XDG_STATE_HOME/skyramp/skyramp.log
                  (default ~/.local/state/skyramp; with --data-dir, into that folder)
  SDL_VIDEODRIVER SDL's video driver, e.g. offscreen to draw without a display
  ALSOFT_LOGLEVEL OpenAL Soft's own messages (0, the default here, keeps them off))";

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
  cli.add_option("--render-scale", o.renderScale, "3D render scale for this run: auto, 100, 75 or 50 (percent)")
      ->type_name("MODE")
      ->check(CLI::IsMember({"auto", "100", "75", "50"}));
  cli.add_flag("--windowed", o.windowed, "Start in a window (the default)");
  cli.add_flag("--fullscreen", o.fullscreen, "Start full screen");
  cli.add_option("--size", o.size, "Window size in pixels (default: 1280x720)")->type_name("WxH");
  cli.add_option("--level", o.level, "Start level N (1..50) directly")->type_name("N");
  cli.add_option("--bike", o.bike, "Ride bike index I (0..6, default 0); needs --level")->type_name("I");
  cli.add_option("--autopilot", o.autopilot, "Ride the level by itself with a keyboard player's keys")
      ->check(CLI::IsMember({"keyboard"}));
  cli.add_option("--autopilot-noise", o.autopilotNoise, "Autopilot's human error, 0..1")->check(CLI::Range(0.0f, 1.0f));
  cli.add_option("--seed", o.seed, "Seed of the autopilot's human error");
  cli.add_flag("--verbose", o.verbose, "Print info and debug lines on the terminal too (default: warnings and errors)");
  cli.set_version_flag("--version", "skyramp " SKY_VERSION, "Print the version and exit");
  cli.footer(kHelpFooter);
}

// Every check of option values in one place: "" when the command line is usable, else one line
// naming the option and what it accepts.
std::string validateOptions(const CLI::App& cli, const AppOptions& o) {
  auto given = [&cli](const char* name) { return cli.count(name) > 0; };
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
  int width = 0, height = 0;
  if (given("--size") && !parseWindowSize(o.size, width, height))
    return fmt::format("--size \"{}\": expected WIDTHxHEIGHT in pixels, such as 1280x720", o.size);
  if (o.windowed && o.fullscreen) return "--windowed and --fullscreen exclude each other; pick one";
  if (o.headless && (o.windowed || o.fullscreen))
    return fmt::format("--headless opens no window, so it excludes {}", o.windowed ? "--windowed" : "--fullscreen");
  return "";
}

int checkContent(Engine& engine) {
  auto problems = engine.content()->checkAll();
  for (auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (problems.empty()) std::printf("content ok: %s\n", engine.content()->root().string().c_str());
  return problems.empty() ? 0 : 1;
}

std::unique_ptr<ScriptRunner> loadScript(const std::string& file, bool headless, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot be read";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto commands = parseScript(text.str(), file, error);
  if (!commands) return nullptr;
  return std::make_unique<ScriptRunner>(std::move(*commands), file, headless);
}

}  // namespace

bool parseWindowSize(const std::string& text, int& width, int& height) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out > 0;
  };
  std::string_view all(text);
  return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

int runApp(int argc, char** argv, const GameHooks& hooks) {
  AppOptions opts;
  CLI::App cli{"Skyramp: a motorbike stunt game", "skyramp"};
  parseOptions(cli, opts);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return cli.exit(e);  // --help, --version
    std::string range;  // "--level two" says what --level takes, as an out-of-range value would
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
  if (std::string why = setupLogging(opts.verbose, logFolder / kLogFileName); !why.empty()) spdlog::warn("{}", why);
  if (opts.contentDir.empty()) {
    const auto tried = contentCandidates(executableFolder(argc > 0 ? argv[0] : nullptr), SKY_INSTALLED_CONTENT,
                                         SKY_CONTENT_DIR);
    opts.contentDir = findContentFolder(tried);
    if (opts.contentDir.empty()) {
      std::string list;
      for (const auto& dir : tried) list += (list.empty() ? "" : ", ") + dir.string();
      std::fprintf(stderr, "skyramp: no content folder found (looked in %s); pass --content-dir DIR\n", list.c_str());
      return 1;
    }
  }
  spdlog::debug("skyramp {}, content {}, data {}", SKY_VERSION, opts.contentDir.string(), opts.dataDir.string());
  if (opts.checkContent) opts.headless = true;  // a check opens no window and no sound device

  std::unique_ptr<PrefStore> prefs;
  if (opts.checkContent) {
    prefs = PrefStore::openInMemory();
  } else {
    auto opened = PrefStore::open(opts.dataDir);
    if (!opened.ok()) {
      std::fprintf(stderr, "skyramp: %s\n", opened.error.c_str());
      return 1;
    }
    prefs = std::move(opened.store);
  }

  TypeRegistry types;
  registerCoreTypes(types);
  registerUiTypes(types);
  if (hooks.registerTypes) hooks.registerTypes(types);
  Engine engine(types, *prefs);
  ContentLibrary content(engine, opts.contentDir);
  engine.setContent(&content);
  installUi(engine);
  if (!opts.headless) silenceAudioLibraryNoise();  // before the sound device opens
  if (hooks.install) hooks.install(engine, opts);
  if (opts.checkContent) return checkContent(engine);

  std::unique_ptr<Frontend> frontend;
  if (!opts.headless) {
    std::string why;
    if (hooks.makeFrontend) frontend = hooks.makeFrontend(engine, opts, why);
    if (frontend) frontend->focusLost = [&engine, &hooks] { if (hooks.onFocusLost) hooks.onFocusLost(engine); };
    if (!frontend) {
      if (!why.empty()) {
        std::fprintf(stderr, "skyramp: %s\n", why.c_str());
        return 1;
      }
      std::printf("skyramp: drawing is not built yet, running headless\n");
      opts.headless = true;
    }
  }

  std::unique_ptr<ScriptRunner> script;
  if (!opts.script.empty()) {
    std::string err;
    script = loadScript(opts.script, opts.headless, err);
    if (!script) {
      std::fprintf(stderr, "skyramp: %s\n", err.c_str());
      return 2;
    }
    if (frontend) script->screenshot = [&](const std::filesystem::path& f) { return frontend->screenshot(f); };
  }

  int first = hooks.startScene ? hooks.startScene(engine, opts) : 0;
  std::string err;
  if (!engine.loadSceneNow(first, &err)) {
    std::fprintf(stderr, "skyramp: %s\n", err.c_str());
    return 1;
  }

  long frameLimit = opts.frames;
  // An autopilot run ends itself when the level is over.
  if (frameLimit < 0 && opts.headless && !script && opts.autopilot.empty()) frameLimit = kHeadlessDefaultFrames;
  int exitCode = 0;
  for (long n = 0; frameLimit < 0 || n < frameLimit; ++n) {
    if (frontend && !frontend->pumpEvents(engine)) break;
    float dt = frontend ? frontend->frameSeconds() : kHeadlessFrame;
    if (script) {
      auto status = script->beforeFrame(engine, dt);
      if (status == ScriptRunner::Status::Failed) {
        std::fprintf(stderr, "skyramp: %s\n", script->error().c_str());
        exitCode = 3;
        break;
      }
      if (status == ScriptRunner::Status::Finished) break;
    }
    engine.frame(dt);
    if (frontend) frontend->present(engine);
    if (engine.quitRequested()) break;
  }
  if (!opts.screenshotFile.empty()) {
    std::string shotError = frontend ? frontend->screenshot(opts.screenshotFile)
                                     : "no drawing in this run (headless), so no screenshot";
    if (!shotError.empty()) {
      std::fprintf(stderr, "skyramp: %s\n", shotError.c_str());
      exitCode = exitCode ? exitCode : 4;
    }
  }
  prefs->flush();
  return exitCode;
}

}  // namespace sky
