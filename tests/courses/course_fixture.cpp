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

namespace coursetest {

std::string courseName(int level) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "courses/level%02d", level);
  return buf;
}

void registerGameplayTypes(sky::TypeRegistry& types) {
  sky::registerAnimTypes(types);
  sky::registerPhysicsTypes(types);
  bike::registerBikeTypes(types);
  sky::registerPlatformAdsTypes(types);
  ads::registerAdsTypes(types);
  menu::registerMenuTypes(types);
  camera::registerCameraTypes(types);
  game::registerGameTypes(types);
}

namespace {
constexpr float kCruiseSpeed = 1e9f;  // bike speed units: throttle held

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

RideResult GameplayFixture::ride(float limit) {
  RideResult r;
  std::vector<glm::vec3> points;
  game::GameController* gc = game::GameController::ins.get();
  sky::GameObject* course = gc && !gc->blocks.empty() ? gc->blocks[0].get() : nullptr;
  for (int i = 0; course; ++i) {
    sky::GameObject* w = course->findChild("Layout/Waypoints/W" + std::to_string(i));
    if (!w) break;
    points.push_back(w->transform().position());
  }
  r.waypointCount = static_cast<int>(points.size());
  bike::BikeControl* b = bikeControl();
  if (!b) return r;
  const bool trace = std::getenv("SKY_COURSE_TRACE") != nullptr;
  sky::Input& in = engine->input();
  in.setAxisExternal("Vertical", 1.0f);
  size_t next = 1;
  const float dt = 1.0f / 60.0f;
  const int frames = static_cast<int>(limit / dt);
  for (int f = 0; f < frames; ++f) {
    glm::vec3 p = b->transform().position();
    // Passed a waypoint once the bike is beyond the plane through it across its segment.
    while (next < points.size()) {
      glm::vec3 gap = points[next] - p;
      if (glm::length(glm::vec2(gap.x, gap.z)) < 3.0f) {
        ++next;
        continue;
      }
      glm::vec3 seg = points[next] - points[next - 1];
      if (glm::dot(p - points[next], seg) < 0.0f) break;
      ++next;
    }
    r.waypointsPassed = static_cast<int>(next) - 1;
    // Without waypoints (or past the last one) hold the heading.
    glm::vec3 target = points.empty() ? p + b->transform().forward() * 10.0f : points[std::min(next, points.size() - 1)];
    // Aim at a point a little along the segment so the line is followed, not cut.
    glm::vec3 to = target - p;
    glm::vec3 fwd = b->transform().forward();
    float want = std::atan2(to.x, to.z), have = std::atan2(fwd.x, fwd.z);
    float d = want - have;
    while (d > 3.14159265f) d -= 6.2831853f;
    while (d < -3.14159265f) d += 6.2831853f;
    float lateral = 0.0f;
    if (next < points.size() && next > 0) {
      glm::vec3 seg = points[next] - points[next - 1];
      glm::vec3 side = glm::normalize(glm::vec3(seg.z, 0, -seg.x));  // right of the segment
      lateral = glm::dot(p - points[next - 1], side);
    }
    float steerCmd = std::clamp(d * 2.5f - lateral * 0.15f, -1.0f, 1.0f);
    // Upside down in a loop, or climbing its wall, the line is the loop's own.
    if (b->transform().up().y < 0.8f) steerCmd = 0.0f;
    if (trace && f % 30 == 0)
      std::printf("  t %.1f pos (%.1f %.1f %.1f) speed %.0f gear %d wp %zu steer %.2f up %.2f\n", r.seconds, p.x, p.y,
                  p.z, b->speed, b->currentGear, next, steerCmd, b->transform().up().y);
    in.setAxisExternal("Horizontal", steerCmd);
    // The throttle stays open up to a cruising speed a rider would hold on a railed deck.
    in.setAxisExternal("Vertical", b->speed < kCruiseSpeed ? 1.0f : 0.0f);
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
