#include "platform/app/app.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <spdlog/spdlog.h>
#include <sstream>

#include "platform/app/script.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/register_core.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui_events.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

namespace sky {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;  // s; fixed so headless runs repeat exactly
constexpr long kHeadlessDefaultFrames = 600;    // a headless run with no script stops after 10 s of game

void parseOptions(CLI::App& cli, AppOptions& o) {
  cli.add_flag("--headless", o.headless, "No window and no sound device; fixed 1/60 s frames");
  cli.add_option("--script", o.script, "Run the commands of FILE, one a line");
  cli.add_option("--content-dir", o.contentDir, "Folder with the game's content");
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress");
  cli.add_flag("--check-content", o.checkContent, "Validate every content file and exit");
  cli.add_option("--frames", o.frames, "Stop after N frames");
  cli.add_option("--screenshot", o.screenshotFile, "Write a PNG of the last frame");
  cli.add_option("--bench-frames", o.benchFrames, "Ride a level for N frames and print frame timings");
  cli.add_flag("--windowed", o.windowed, "Start in a window");
  cli.add_flag("--fullscreen", o.fullscreen, "Start full screen");
  cli.add_option("--size", o.size, "Window size, WxH");
  cli.add_option("--level", o.level, "Start level N (1..50) directly");
  cli.add_option("--bike", o.bike, "Ride bike index I (0..6) with --level");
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

// What one run owns. It lives on the heap: a browser's main loop keeps calling runFrame after
// runApp has returned to the page.
struct Run {
  GameHooks hooks;
  AppOptions opts;
  std::unique_ptr<PrefStore> prefs;
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<ContentLibrary> content;
  std::unique_ptr<Frontend> frontend;
  std::unique_ptr<ScriptRunner> script;
  long frameLimit = -1;
  long frame = 0;
  int exitCode = 0;
};

// One turn of the main loop; false once the run is over.
bool runFrame(Run& r) {
  if (r.frameLimit >= 0 && r.frame >= r.frameLimit) return false;
  ++r.frame;
  Engine& engine = *r.engine;
  if (r.frontend && !r.frontend->pumpEvents(engine)) return false;
  float dt = r.frontend ? r.frontend->frameSeconds() : kHeadlessFrame;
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
  if (r.frontend) r.frontend->present(engine);
  return !engine.quitRequested();
}

int finishRun(Run& r) {
  if (!r.opts.screenshotFile.empty()) {
    std::string shotError = r.frontend ? r.frontend->screenshot(r.opts.screenshotFile)
                                       : "no drawing in this run (headless), so no screenshot";
    if (!shotError.empty()) {
      std::fprintf(stderr, "skyramp: %s\n", shotError.c_str());
      r.exitCode = r.exitCode ? r.exitCode : 4;
    }
  }
  r.prefs->flush();
  return r.exitCode;
}

#ifdef __EMSCRIPTEN__
// The browser owns the loop: one frame per animation frame, then the exit code to the page
// (forced, or the runtime keeps running and the page never learns it).
[[noreturn]] void runInBrowser(std::unique_ptr<Run> run) {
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

int runApp(int argc, char** argv, const GameHooks& hooks) {
  auto run = std::make_unique<Run>();
  run->hooks = hooks;
  AppOptions& opts = run->opts;
  opts.contentDir = SKY_CONTENT_DIR;
  CLI::App cli{"Skyramp: a motorbike stunt game"};
  parseOptions(cli, opts);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (opts.dataDir.empty()) opts.dataDir = defaultDataFolder();
  if (opts.checkContent) opts.headless = true;  // a check opens no window and no sound device

  if (opts.checkContent) {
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
  registerCoreTypes(types);
  registerUiTypes(types);
  if (hooks.registerTypes) hooks.registerTypes(types);
  run->engine = std::make_unique<Engine>(types, *run->prefs);
  Engine& engine = *run->engine;
  run->content = std::make_unique<ContentLibrary>(engine, opts.contentDir);
  engine.setContent(run->content.get());
  installUi(engine);
  if (hooks.install) hooks.install(engine, opts);
  if (opts.checkContent) return checkContent(engine);

  std::unique_ptr<Frontend>& frontend = run->frontend;
  if (!opts.headless) {
    std::string why;
    if (hooks.makeFrontend) frontend = hooks.makeFrontend(engine, opts, why);
    if (frontend) {
      frontend->focusLost = [&engine, r = run.get()] {
        if (r->hooks.onFocusLost) r->hooks.onFocusLost(engine);
      };
    }
    if (!frontend) {
      if (!why.empty()) {
        std::fprintf(stderr, "skyramp: %s\n", why.c_str());
        return 1;
      }
      std::printf("skyramp: drawing is not built yet, running headless\n");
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
  }

  int first = hooks.startScene ? hooks.startScene(engine, opts) : 0;
  std::string err;
  if (!engine.loadSceneNow(first, &err)) {
    std::fprintf(stderr, "skyramp: %s\n", err.c_str());
    return 1;
  }

  run->frameLimit = opts.frames;
  if (run->frameLimit < 0 && opts.headless && !run->script) run->frameLimit = kHeadlessDefaultFrames;
#ifdef __EMSCRIPTEN__
  runInBrowser(std::move(run));
#else
  while (runFrame(*run)) {
  }
  return finishRun(*run);
#endif
}

}  // namespace sky
