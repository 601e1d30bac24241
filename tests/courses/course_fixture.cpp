#include "courses/course_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ads/register_ads.h"
#include "bike/BikeControl.h"
#include "bike/register_bike.h"
#include "camera/register_camera.h"
#include "courses/course_meshes.h"
#include "game/GameController.h"
#include "game/autopilot.h"
#include "game/course/checkpoint.h"
#include "game/level_start.h"
#include "game/register_game.h"
#include "menu/lerp_cam_main.h"
#include "menu/mainmenu.h"
#include "menu/register_menu.h"
#include "platform/ads/register_platform_ads.h"
#include "platform/anim/register_anim.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/procedural_mesh.h"

namespace coursetest {

std::string courseName(int level) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "courses/level%02d", level);
  return buf;
}

void registerGameplayTypes(sky::TypeRegistry& types) {
  sky::registerAnimTypes(types);
  sky::registerRenderTypes(types);
  sky::registerPhysicsTypes(types);
  bike::registerBikeTypes(types);
  sky::registerPlatformAdsTypes(types);
  ads::registerAdsTypes(types);
  menu::registerMenuTypes(types);
  camera::registerCameraTypes(types);
  game::registerGameTypes(types);
}

namespace {
void freshStatics() {
  game::GameController::iswin = false;
  game::GameController::isLevelFail = false;
  game::GameController::total = 0;
  game::GameController::ins.reset();
  game::course::spawn::ins.reset();
  bike::BikeControl::ins.reset();
}
}  // namespace

GameplayFixture::GameplayFixture() { registerGameplayTypes(types); }
GameplayFixture::~GameplayFixture() {
  engine.reset();
  freshStatics();
}

std::string GameplayFixture::load(int level, int bike) {
  freshStatics();
  engine = std::make_unique<sky::Engine>(types, *prefs);
  content = std::make_unique<sky::ContentLibrary>(*engine, SKY_TEST_CONTENT_DIR);
  engine->setContent(content.get());
  sky::installUi(*engine);
  sky::installAnimation(*engine);
  sky::installPhysics(*engine, [](std::string_view mesh, const std::vector<float>& params, sky::CollisionMesh& out) {
    return courseTriangles(mesh, params, out.vertices, out.indices);
  });
  prefs->setInt("Removeads", 1);  // no ad manager in this scene
  int scene = game::prepareLevelStart(*engine, level, bike);
  std::string err;
  if (!engine->loadSceneNow(scene, &err)) return err.empty() ? "scene did not load" : err;
  engine->frame(1.0f / 60.0f);
  if (!bikeControl()) return "no bike in the scene";
  return "";
}

bike::BikeControl* GameplayFixture::bikeControl() const { return bike::BikeControl::ins.get(); }

namespace {
constexpr float kSpeedUnit = 2.7f;  // bike speed units per m/s
}  // namespace

RideResult GameplayFixture::ride(float limit, bool throttleOnly) {
  RideResult r;
  game::GameController* gc = game::GameController::ins.get();
  sky::GameObject* course = gc && !gc->blocks.empty() ? gc->blocks[0].get() : nullptr;
  // The game's own autopilot reads the line; this rider applies its aim through the analogue
  // axes (a pad), where the demo run presses keys.
  game::Autopilot pilot;
  if (course) pilot.readCourse(*course);
  r.waypointCount = static_cast<int>(pilot.waypointCount());
  bike::BikeControl* b = bikeControl();
  if (!b) return r;
  const char* traceEnv = std::getenv("SKY_COURSE_TRACE");
  const int traceEvery = traceEnv ? std::max(1, std::atoi(traceEnv)) : 0;
  sky::Input& in = engine->input();
  in.setAxisExternal("Vertical", 1.0f);
  const float dt = 1.0f / 60.0f;
  const int frames = static_cast<int>(limit / dt);
  for (int f = 0; f < frames; ++f) {
    glm::vec3 p = b->transform().position();
    const float v = b->speed / kSpeedUnit;
    const game::Autopilot::Aim aim = pilot.aim(*b);
    r.waypointsPassed = static_cast<int>(pilot.waypointsPassed());
    const float steerCmd = aim.steer, wanted = aim.speed;
    glm::vec3 fwd = b->transform().forward();
    const float have = std::atan2(fwd.x, fwd.z);
    // The throttle eases towards the speed the line ahead allows, and the brake comes on when
    // the bike is well over it (letting go only engine-brakes gently); a rider who holds the
    // throttle open takes whatever the bike gives.
    float throttle = throttleOnly ? 1.0f : std::clamp((wanted - v) * 0.5f, v > wanted + 2.0f ? -1.0f : 0.0f, 1.0f);
    if (traceEvery && f % traceEvery == 0) {
      sky::Rigidbody* rb = b->myRigidbody.get();
      glm::vec3 lv = glm::inverse(b->transform().rotation()) * rb->velocity();
      glm::vec3 w = glm::inverse(b->transform().rotation()) * rb->angularVelocity();
      sky::WheelCollider* fw = b->wheels[0].collider.get();
      sky::WheelCollider* bw = b->wheels[1].collider.get();
      sky::WheelHit fh, bh;
      bool fg = fw && fw->getGroundHit(fh), bg = bw && bw->getGroundHit(bh);
      std::printf("  t %.2f pos (%.1f %.1f %.1f) speed %.0f want %.0f thr %.2f gear %d wp %zu steer %.2f/%.2f up %.2f "
                  "head %.0f vlat %.2f vup %.2f w (%.2f %.2f %.2f) gnd %d%d slipF %.2f/%.2f slipR %.2f/%.2f\n",
                  r.seconds, p.x, p.y, p.z, b->speed, wanted * kSpeedUnit, throttle, b->currentGear,
                  pilot.waypointsPassed() + 1, steerCmd,
                  b->steer, b->transform().up().y, glm::degrees(have), lv.x, lv.y, w.x, w.y, w.z, fg, bg,
                  fh.forwardSlip, fh.sidewaysSlip, bh.forwardSlip, bh.sidewaysSlip);
    }
    in.setAxisExternal("Horizontal", steerCmd);
    in.setAxisExternal("Vertical", throttle);
    engine->frame(dt);
    r.seconds += dt;
    r.topSpeed = std::max(r.topSpeed, b->speed);
    r.lastPosition = b->transform().position();
    if (game::GameController::iswin) {
      r.won = true;
      break;
    }
    if (engine->time().timeScale < 0.01f) {
      r.fell = true;
      break;
    }
  }
  in.setAxisExternal("Vertical", 0.0f);
  in.setAxisExternal("Horizontal", 0.0f);
  return r;
}

}  // namespace coursetest
