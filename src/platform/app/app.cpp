#include "platform/app/app.h"

#include <CLI/CLI.hpp>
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
  cli.add_option("--render-scale", o.renderScale, "3D render scale for this run: auto, 100, 75 or 50 (percent)")
      ->check(CLI::IsMember({"auto", "100", "75", "50"}));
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

}  // namespace

int runApp(int argc, char** argv, const GameHooks& hooks) {
  AppOptions opts;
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
  if (frameLimit < 0 && opts.headless && !script) frameLimit = kHeadlessDefaultFrames;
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
