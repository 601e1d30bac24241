// SPDX-License-Identifier: MIT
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
#include "wiring/wiring.h"

namespace coursetest {

std::string courseName(int level) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "courses/level%02d", level);
  return buf;
}

namespace {
void freshStatics() { wiring::resetStatics(); }
}  // namespace

GameplayFixture::GameplayFixture() { wiring::registerAllTypes(types); }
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

constexpr float kSpeedUnit = 2.7f;     // bike speed units per m/s
constexpr float kCruise = 34.0f;       // m/s on open decks: what the courses' gate timings assume
constexpr float kCornerGrip = 7.0f;    // m/s² of sideways acceleration the rider asks of the tyres
constexpr float kEasing = 5.0f;        // m/s² the rider counts on when braking ahead of a bend
constexpr float kLookAhead = 80.0f;    // m of course read ahead for bends

// Distance along the polyline and the point `ahead` metres past the bike's projection on it.
struct Line {
  const std::vector<glm::vec3>& pts;
  glm::vec3 pointAhead(size_t seg, glm::vec3 p, float ahead) const {
    glm::vec3 a = pts[seg - 1], b = pts[seg];
    glm::vec3 d = b - a;
    float len = std::max(1e-3f, glm::length(glm::vec2(d.x, d.z)));
    float t = std::clamp(glm::dot(glm::vec2(p.x - a.x, p.z - a.z), glm::vec2(d.x, d.z)) / (len * len), 0.0f, 1.0f);
    float left = ahead + t * len;
    for (size_t i = seg; i < pts.size(); ++i) {
      glm::vec3 u = pts[i - 1], v = pts[i];
      float l = glm::length(glm::vec2(v.x - u.x, v.z - u.z));
      if (left <= l || i + 1 == pts.size()) return u + (v - u) * std::min(1.0f, left / std::max(l, 1e-3f));
      left -= l;
    }
    return pts.back();
  }
  // Highest speed (m/s) at which the bike can reach every bend within kLookAhead and take it.
  float safeSpeed(size_t seg, glm::vec3 p) const {
    float best = kCruise;
    float along = -glm::length(glm::vec2(pts[seg - 1].x - p.x, pts[seg - 1].z - p.z));
    for (size_t i = seg; i + 1 < pts.size() && along < kLookAhead; ++i) {
      glm::vec2 a(pts[i].x - pts[i - 1].x, pts[i].z - pts[i - 1].z), b(pts[i + 1].x - pts[i].x, pts[i + 1].z - pts[i].z);
      float la = glm::length(a), lb = glm::length(b);
      along += la;
      if (la < 1e-3f || lb < 1e-3f) continue;
      float turn = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
      if (turn < 0.02f) continue;
      float radius = 0.5f * (la + lb) / turn;
      float corner = std::sqrt(kCornerGrip * radius);
      best = std::min(best, std::sqrt(corner * corner + 2.0f * kEasing * std::max(0.0f, along)));
    }
    return best;
  }
};

}  // namespace

RideResult GameplayFixture::ride(float limit, bool throttleOnly) {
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
  const Line line{points};
  game::Autopilot pilot;
  if (course) pilot.readCourse(*course);
  const char* traceEnv = std::getenv("SKY_COURSE_TRACE");
  const int traceEvery = traceEnv ? std::max(1, std::atoi(traceEnv)) : 0;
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
    const float v = b->speed / kSpeedUnit;
    glm::vec3 fwd = b->transform().forward();
    const float have = std::atan2(fwd.x, fwd.z);
    // Pure pursuit: aim at a point on the line a little ahead (further at speed), so the line
    // is followed, not cut; without waypoints (or past the last one) hold the heading.
    float steerCmd = 0.0f;
    float wanted = kCruise;
    // The game's own rider plans kickers (the speed that carries the gap) and loops (lined up on
    // the entry at the planned speed, then the loop's centre line); it is asked once a step.
    const game::Autopilot::Aim planned = pilot.aim(*b);
    if (next < points.size()) {
      glm::vec3 target = line.pointAhead(next, p, std::max(6.0f, 0.5f * v));
      glm::vec3 to = target - p;
      float d = std::atan2(to.x, to.z) - have;
      while (d > 3.14159265f) d -= 6.2831853f;
      while (d < -3.14159265f) d += 6.2831853f;
      steerCmd = std::clamp(d * 2.5f, -1.0f, 1.0f);
      wanted = std::min(line.safeSpeed(next, p), planned.speed);
    }
    // Near and round a loop it also says where to steer.
    const bool atLoop = pilot.onLoop(p);
    if (atLoop) {
      steerCmd = planned.steer;
      wanted = planned.speed;
    } else if (b->transform().up().y < 0.8f) {
      steerCmd = 0.0f;  // tilted off the course's line: bars straight
    }
    // The throttle eases towards the speed the line ahead allows, and the brake comes on when
    // the bike is well over it (letting go only engine-brakes gently); a rider who holds the
    // throttle open takes whatever the bike gives.
    const bool mayBrake = v > wanted + 2.0f && !atLoop;  // braking would take the speed a loop needs
    float throttle = throttleOnly ? 1.0f : std::clamp((wanted - v) * 0.5f, mayBrake ? -1.0f : 0.0f, 1.0f);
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
                  r.seconds, p.x, p.y, p.z, b->speed, wanted * kSpeedUnit, throttle, b->currentGear, next, steerCmd,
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
  r.loops = pilot.loopsRidden();
  r.loopPieces = static_cast<int>(pilot.loopCount());
  return r;
}

}  // namespace coursetest
