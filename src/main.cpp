// SPDX-License-Identifier: MIT
// Skyramp: the game binary. Wires the game's behaviour folders into the engine shell.
#include "game/GameController.h"
#include "game/autopilot_run.h"
#include "game/best_times.h"
#include "game/level_start.h"
#include "game/ride_record.h"
#include "menu/OptionsPanel.h"
#include "menu/house_ad_news.h"
#include "platform/ads/local_ad_config.h"
#include "platform/ads/register_platform_ads.h"
#include "platform/anim/register_anim.h"
#include "platform/app/app.h"
#include "platform/audio/openal_backend.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/register_physics.h"
#include "platform/render/content_names.h"
#include "platform/render/models/catalogue.h"
#include "platform/render/procedural_mesh.h"
#include "platform/window/window_frontend.h"
#include "wiring/wiring.h"

#include <cstdio>
#include <spdlog/spdlog.h>

namespace {

// Sound: the real device when not headless; otherwise (or with no device) silent voices that
// last as long as the real clips, so is-playing answers the same either way.
void installAudio(sky::Engine& engine, const sky::AppOptions& opts) {
  const auto sounds = opts.contentDir / "sounds";
  if (!opts.headless) {
    std::string why;
    if (auto audio = sky::createOpenAlBackend(why, sky::loadClips(sounds))) {
      engine.setAudio(std::move(audio));
      return;
    }
    spdlog::warn("Running without sound: {}", why);
  }
  auto silent = std::make_unique<sky::SilentAudioBackend>();
  sky::fillClipLengths(silent->lengths, sounds);
  engine.setAudio(std::move(silent));
}

}  // namespace

int main(int argc, char** argv) {
  sky::GameHooks hooks;
  hooks.registerTypes = wiring::registerAllTypes;
  hooks.install = [](sky::Engine& engine, const sky::AppOptions& opts) {
    installAudio(engine, opts);
    menu::applyStoredOptions(engine);  // the player's volume, before any scene makes a sound
    // Course pieces collide with the same triangles they are drawn with.
    sky::installPhysics(engine, [](std::string_view mesh, const std::vector<float>& params, sky::CollisionMesh& out) {
      return sky::courseCollisionTriangles(mesh, params, out.vertices, out.indices);
    });
    sky::installAnimation(engine);
    if (sky::ContentLibrary* content = engine.content()) {
      content->requiredScenes = 3;  // splash, menu with garage, gameplay
      sky::installRenderNames(*content);
    }
    // House ads stand in for the ad SDKs; headless, their delays count frames so runs repeat.
    sky::LocalAdConfig ads;
    ads.countFrames = opts.headless;
    ads.content = [&engine](sky::HouseAdContent& c) { menu::houseAdNews(engine.prefs(), c); };
    sky::installAds(engine, sky::makeLocalAdNetworks(engine, ads));
    if (!opts.autopilot.empty()) {
      game::AutopilotRunOptions run;
      run.level = opts.level < 0 ? 1 : opts.level;
      run.bike = opts.bike < 0 ? 0 : opts.bike;
      run.rider.noise = opts.autopilotNoise;
      run.rider.seed = opts.seed;
      game::installAutopilotRun(engine, run, [](const game::AutopilotReport& r) {
        std::printf("%s\n", r.line().c_str());
        std::fflush(stdout);
      });
    }
    if (auto* content = engine.content()) content->checkers.push_back(game::checkMedalTable);
  };
  // --level N [--bike I]: straight into the gameplay scene, as the menu and garage would start it.
  hooks.startScene = [](sky::Engine& engine, const sky::AppOptions& opts) {
    if (opts.level < 0 && !opts.autopilot.empty()) return game::prepareLevelStart(engine, 1, opts.bike < 0 ? 0 : opts.bike);
    if (opts.level < 0) return 0;
    return game::prepareLevelStart(engine, opts.level, opts.bike < 0 ? 0 : opts.bike);
  };
  hooks.makeFrontend = sky::makeWindowFrontend;
  hooks.rideBegins = game::rideBegins;
  hooks.rideOutcome = game::rideOutcome;
  hooks.replayStart = game::replayStart;
  // Losing the window mid-ride pauses it, as the pause button would; menus and end panels
  // (time already nearly stopped, or a panel up) are left as they are.
  hooks.onFocusLost = [](sky::Engine& engine) {
    game::GameController* level = game::GameController::ins.get();
    if (!level || engine.time().timeScale != 1.0f) return;
    for (const auto& panel : level->main_menu)
      if (panel && panel->activeInHierarchy()) return;
    level->pause();
  };
  return sky::runApp(argc, argv, hooks);
}
