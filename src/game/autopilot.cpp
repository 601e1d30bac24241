// SPDX-License-Identifier: MIT
#include "game/autopilot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bike/BikeControl.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/wheel_collider.h"

namespace game {

namespace {

constexpr float kSpeedUnit = 2.7f;    // bike speed units per m/s
constexpr float kCruise = 34.0f;      // m/s on a course's open decks: what its gate timings assume
constexpr float kCornerGrip = 4.0f;   // m/s² of sideways acceleration asked of the tyres in a bend
constexpr float kEasing = 4.0f;       // m/s² counted on when easing off ahead of a bend
constexpr float kLookAhead = 80.0f;   // m of course read ahead for bends
constexpr float kLoopRunIn = 40.0f;   // m before a loop where the rider is down to its entry speed
constexpr float kLoopUnder = 0.5f;    // m/s under a loop's planned entry speed aimed at (faster loads the springs more)
// Lining up on a loop (its run-in) the rider only opens and closes the throttle, below the entry
// speed by this much (m/s), so no braking is carried into the loop; round the loop it waits for
// a little more, since the throttle lags.
constexpr float kLoopBand = 0.3f;
constexpr float kLoopRoundBand = 1.0f;
constexpr float kThrottleLead = 0.5f;  // s ahead the rider judges the speed near a loop (throttle and engine lag)
constexpr float kLoopAim = 6.0f;     // m along a loop's centre line to the point the bars aim at
constexpr float kRunInSteerGain = 2.0f;  // handlebar per radian of heading error lining up on a loop
constexpr float kLoopSteerGain = 2.5f;  // handlebar per radian of heading error round a loop, analogue
constexpr float kLoopKeySteerGain = 1.0f;  // the same for a rider on keys
constexpr float kLoopEasing = 2.0f;   // m/s² counted on when slowing for a loop (coasting gives a little more)
constexpr float kLoopApproach = 40.0f;  // m before a loop's entry from which the rider lines up on it
constexpr float kLoopOffDeck = 0.4f;  // s with both wheels off a loop's deck that count as falling off it
constexpr float kRideHeight = 0.7f;   // m, bike root above the ground line
constexpr float kGravity = 9.81f;     // m/s²
constexpr float kSteerGain = 1.6f;    // handlebar (-1..1) per radian of heading error to the aim point
constexpr float kAimAhead = 1.3f;     // s of travel to the aim point: far enough that the keys' lag
                                      // (reaction and handlebar ramp) lands on the bend, not after it
constexpr float kSteerBand = 0.1f;    // handlebar error a rider lets pass without a key
constexpr float kSpeedBand = 2.0f;    // m/s over the wanted speed before braking
constexpr float kLostLine = 15.0f;    // m off the segment at which the rider looks for the line again
constexpr float kPi = 3.14159265f;
// A flight from a kicker: gravity plus the bike's airborne downforce (2 x 10000 N on 8000 kg), and
// the lip's angle (its last third rises 1.5 x height / length).
constexpr float kAirG = 9.81f + 2.0f * 10000.0f / 8000.0f;  // m/s²
constexpr float kLipSlope = 1.5f;
constexpr float kTakeOffMargin = 1.0f;  // m/s over the planned take-off speed aimed at (the kicker slows the bike)
constexpr float kKickerRunIn = 200.0f;  // m before a kicker from which its speed counts

float flatLength(glm::vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

float segmentDistance(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
  glm::vec3 d = b - a;
  float len2 = glm::dot(d, d);
  float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + d * t));
}

}  // namespace

Autopilot::Autopilot(AutopilotSettings settings) : settings_(settings), random_(settings.seed) {
  settings_.noise = std::clamp(settings_.noise, 0.0f, 1.0f);
}

void Autopilot::readCourse(const sky::GameObject& course) {
  points_.clear();
  loops_.clear();
  for (int i = 0;; ++i) {
    sky::GameObject* w = course.findChild("Layout/Waypoints/W" + std::to_string(i));
    if (!w) break;
    points_.push_back(w->transform().position());
  }
  if (sky::GameObject* layout = course.findChild("Layout"))
    for (sky::GameObject* c : layout->children()) {
      auto* mesh = c->getComponent<sky::MeshCollider>();
      if (c->name.rfind("Loop", 0) != 0 || !mesh || mesh->params.empty()) continue;
      const std::vector<float>& p = mesh->params;
      loops_.push_back({c->transform().position(), c->transform().forward(), c->transform().rotation(),
                        sky::LoopPath(p[0], p.size() > 2 ? p[2] : 6.0f)});
    }
  // Kickers and the landing deck each one throws the bike onto: the nearest landing ahead of the
  // lip, in line with the kicker.
  kickers_.clear();
  if (sky::GameObject* layout = course.findChild("Layout")) {
    std::vector<std::pair<glm::vec3, glm::vec3>> landings;
    for (sky::GameObject* c : layout->children())
      if (c->name.rfind("Landing", 0) == 0) landings.push_back({c->transform().position(), c->transform().forward()});
    for (sky::GameObject* c : layout->children()) {
      auto* mesh = c->getComponent<sky::MeshCollider>();
      if (c->name.rfind("Kicker", 0) != 0 || !mesh || mesh->params.size() < 3) continue;
      Kicker k{c->transform().position(), c->transform().forward(), mesh->params[0], 0.0f};
      float gap = 1e9f;
      for (auto& [at, fwd] : landings) {
        const glm::vec3 d = at - k.base;
        const float ahead = glm::dot(d, k.forward) - k.length;
        if (ahead >= 0.0f && glm::length(d - k.forward * glm::dot(d, k.forward)) < 1.0f) gap = std::min(gap, ahead);
      }
      if (gap > 100.0f) continue;  // no landing beyond it: a hump ridden as any deck
      k.speed = takeOffSpeed(mesh->params[2], k.length, gap);
      kickers_.push_back(k);
    }
  }
  // The courses time their gates (and plan their jumps) for one cruising speed; a bike that could
  // go faster is held to it.
  cruise_ = kCruise;
  next_ = 1;
  onLoop_ = {};
}

float Autopilot::cruise(const bike::BikeControl& bike) const {
  const float top = bike.bikeSetting.LimitForwardSpeed / kSpeedUnit;
  return cruise_ > 0.0f ? std::min(cruise_, top) : top;
}

float Autopilot::takeOffSpeed(float lip, float length, float gap) {
  const float a = std::atan(kLipSlope * lip / std::max(length, 0.1f));
  const float target = gap + std::max(4.0f, gap / 4.0f);
  float lo = 1.0f, hi = 120.0f;
  for (int i = 0; i < 60; ++i) {
    const float v = 0.5f * (lo + hi);
    const float vx = v * std::cos(a), vy = v * std::sin(a);
    const float t = (vy + std::sqrt(vy * vy + 2.0f * kAirG * lip)) / kAirG;
    (vx * t < target ? lo : hi) = v;
  }
  return 0.5f * (lo + hi);
}

void Autopilot::setSteerRamp(float sensitivity, float gravity, float response) {
  rampUp_ = std::max(sensitivity, 1e-3f);
  rampBack_ = std::max(gravity, 1e-3f);
  rampPower_ = std::max(response, 1e-3f);
}

float Autopilot::predictedSteer(float now) const {
  // Walk the handlebar forward through the keys already on their way, to the moment the
  // decision being made now takes effect.
  float level = std::copysign(std::pow(std::abs(now), 1.0f / rampPower_), now);
  auto run = [&](const RiderKeys& k, double seconds) {
    if (seconds <= 0.0) return;
    float dir = (k.right ? 1.0f : 0.0f) - (k.left ? 1.0f : 0.0f);
    if (dir != 0.0f) {
      if (level * dir < 0.0f) level = 0.0f;
      level = std::clamp(level + dir * rampUp_ * static_cast<float>(seconds), -1.0f, 1.0f);
    } else {
      float step = rampBack_ * static_cast<float>(seconds);
      level = std::abs(level) <= step ? 0.0f : level - std::copysign(step, level);
    }
  };
  const double until = std::max(lastDue_, clock_ + settings_.reactionDelay);
  double at = clock_;
  RiderKeys held = keys_;
  for (const Pending& p : pending_) {
    run(held, std::min(p.due, until) - at);
    at = std::max(at, std::min(p.due, until));
    held = p.keys;
  }
  run(held, until - at);
  return std::copysign(std::pow(std::abs(level), rampPower_), level);
}

bool Autopilot::onLoop(glm::vec3 p) const {
  for (const Loop& l : loops_)
    if (glm::length(p - l.entry) < 3.0f * l.path.radius()) return true;
  return false;
}

void Autopilot::followLoop(const bike::BikeControl& bike) {
  const sky::Transform& t = bike.transform();
  const glm::vec3 wheels = t.position() - t.up() * kRideHeight;
  bool grounded = false;
  for (const auto& w : bike.wheels)
    if (const sky::WheelCollider* c = w.collider.get()) grounded = grounded || c->isGrounded();
  if (onLoop_.index < 0) {
    for (size_t i = 0; i < loops_.size(); ++i) {
      const Loop& l = loops_[i];
      const glm::vec3 local = glm::inverse(l.rotation) * (wheels - l.entry);
      if (sky::LoopPath::entering(local, glm::dot(t.forward(), l.forward))) {
        onLoop_ = {static_cast<int>(i), 0.0f, clock_};
        break;
      }
    }
    if (onLoop_.index < 0) return;
  }
  const Loop& l = loops_[onLoop_.index];
  const glm::vec3 local = glm::inverse(l.rotation) * (wheels - l.entry);
  const sky::LoopPath::Nearest near = l.path.nearestAround(local, onLoop_.progress);
  const float best = near.distance, at = near.u;
  if (grounded) onLoop_.lastOnDeck = clock_;
  if (best > 6.0f || clock_ - onLoop_.lastOnDeck > kLoopOffDeck) {  // fallen off it
    onLoop_ = {};
    return;
  }
  if (best < 3.0f && grounded) onLoop_.progress = at;
  if (onLoop_.progress > 0.99f) {
    if (grounded && t.up().y > 0.7f) ++loopsRidden_;
    onLoop_ = {};
  }
}

bool Autopilot::linesUpOnLoop(glm::vec3 p) const {
  for (const Loop& l : loops_) {
    float before = -glm::dot(p - l.entry, l.forward);
    if (before > -1.0f && before < kLoopRunIn && flatLength(p - l.entry + l.forward * before) < 6.0f) return true;
  }
  return false;
}

float Autopilot::loopSteer(const bike::BikeControl& bike) const {
  // Pure pursuit in the bike's own frame, so it works on the walls and upside down as well: the
  // bars turn towards a point on the centre line a little ahead (on the run-in, on its line).
  const sky::Transform& t = bike.transform();
  const glm::vec3 p = t.position();
  const Loop* l = onLoop_.index >= 0 ? &loops_[onLoop_.index] : nullptr;
  float along = 0.0f;
  if (l) {
    along = onLoop_.progress * l->path.length();
  } else {
    for (const Loop& c : loops_) {
      float a = glm::dot(p - c.entry, c.forward);
      if (a > -kLoopApproach && a <= 0.0f) l = &c, along = a;
    }
    if (!l) return 0.0f;
  }
  // Further ahead and gentler on the run-in, so the bike settles on the line instead of weaving
  // about it (the keys act a reaction time late).
  const bool round = onLoop_.index >= 0;
  const float v = bike.speed / kSpeedUnit;
  const float s = along + (round ? kLoopAim : std::max(kLoopAim, 0.6f * v));
  glm::vec3 aim = s < 0.0f ? l->entry + l->forward * s
                           : l->entry + l->rotation * l->path.at(s / l->path.length()).position;
  glm::vec3 local = glm::inverse(t.rotation()) * (aim - p);
  // Keys reach the bars late: asked for as much as an analogue rider would, they overshoot and
  // the bike weaves across the deck, so a keyboard rider asks for less round the loop.
  const float gain = !round ? kRunInSteerGain : keyed_ ? kLoopKeySteerGain : kLoopSteerGain;
  return std::clamp(std::atan2(local.x, local.z) * gain, -1.0f, 1.0f);
}

void Autopilot::releaseAll() {
  onLoop_ = {};  // put back on the course: whatever loop it was on is left
  pending_.clear();
  decided_ = keys_ = RiderKeys{};
  lastDue_ = clock_;
}

void Autopilot::feed(sky::Input& input, const RiderKeys& keys, RiderKeys& held) {
  auto one = [&](bool want, bool& have, const char* name) {
    if (want == have) return;
    have = want;
    if (want) input.keyDown(name);
    else input.keyUp(name);
  };
  one(keys.throttle, held.throttle, "Up");
  one(keys.brake, held.brake, "Down");
  one(keys.left, held.left, "Left");
  one(keys.right, held.right, "Right");
  one(keys.nitro, held.nitro, "LeftShift");
  one(keys.handbrake, held.handbrake, "Space");
}

const RiderKeys& Autopilot::update(const bike::BikeControl& bike, float dt) {
  keyed_ = true;
  clock_ += dt;
  if (clock_ >= nextDecision_) {
    nextDecision_ = clock_ + settings_.decisionInterval;
    decided_ = withError(decide(bike));
    // A late press is never overtaken by the next decision: keys change in decision order.
    float late = settings_.noise * 0.25f * chance();
    lastDue_ = std::max(lastDue_, clock_ + settings_.reactionDelay + late);
    pending_.push_back({lastDue_, decided_});
  }
  while (!pending_.empty() && pending_.front().due <= clock_) {
    keys_ = pending_.front().keys;
    pending_.pop_front();
  }
  return keys_;
}

float Autopilot::chance() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }

RiderKeys Autopilot::withError(RiderKeys wanted) {
  if (settings_.noise <= 0.0f) return wanted;
  auto err = [&](bool want, bool had) {
    if (want && !had && chance() < 0.3f * settings_.noise) return false;  // a missed press
    if (!want && had && chance() < 0.5f * settings_.noise) return true;   // held a little too long
    return want;
  };
  RiderKeys k;
  k.throttle = err(wanted.throttle, decided_.throttle);
  k.brake = err(wanted.brake, decided_.brake);
  k.left = err(wanted.left, decided_.left);
  k.right = err(wanted.right, decided_.right);
  k.nitro = err(wanted.nitro, decided_.nitro);
  k.handbrake = err(wanted.handbrake, decided_.handbrake);
  if (k.left && k.right) k.left = k.right = false;
  if (k.throttle && k.brake) k.brake = false;
  return k;
}

void Autopilot::findSegment(glm::vec3 p) {
  if (points_.size() < 2) return;
  next_ = std::clamp<size_t>(next_, 1, points_.size() - 1);
  // Put back at a checkpoint (or thrown off the line): take the nearest segment again.
  if (segmentDistance(p, points_[next_ - 1], points_[next_]) > kLostLine) {
    float best = 1e30f;
    for (size_t i = 1; i < points_.size(); ++i) {
      float d = segmentDistance(p, points_[i - 1], points_[i]);
      if (d < best) best = d, next_ = i;
    }
  }
  // Past a waypoint once beyond the plane through it across its segment.
  while (next_ < points_.size()) {
    glm::vec3 gap = points_[next_] - p;
    if (flatLength(gap) < 3.0f) {
      ++next_;
      continue;
    }
    if (glm::dot(p - points_[next_], points_[next_] - points_[next_ - 1]) < 0.0f) break;
    ++next_;
  }
}

glm::vec3 Autopilot::pointAhead(glm::vec3 p, float ahead) const {
  glm::vec3 a = points_[next_ - 1], b = points_[next_];
  glm::vec3 d = b - a;
  float len = std::max(1e-3f, flatLength(d));
  float t = std::clamp(((p.x - a.x) * d.x + (p.z - a.z) * d.z) / (len * len), 0.0f, 1.0f);
  float left = ahead + t * len;
  for (size_t i = next_; i < points_.size(); ++i) {
    glm::vec3 u = points_[i - 1], v = points_[i];
    float l = flatLength(v - u);
    if (left <= l || i + 1 == points_.size()) return u + (v - u) * std::min(1.0f, left / std::max(l, 1e-3f));
    left -= l;
  }
  return points_.back();
}

float Autopilot::safeSpeed(glm::vec3 p, float cruise) const {
  if (onLoop_.index >= 0) {
    // Round the loop: the speed a bike coasting from the planned entry speed has at this height
    // (the engine could hold the entry speed up the wall, and the bike would come down too fast).
    const Loop& l = loops_[onLoop_.index];
    float v0 = l.path.plannedEntrySpeed() - kLoopUnder;
    float climbed = std::max(0.0f, l.path.at(onLoop_.progress).position.y);
    return std::sqrt(std::max(1.0f, v0 * v0 - 2.0f * kGravity * climbed));
  }
  float best = cruise;
  float along = -flatLength(points_[next_ - 1] - p);
  for (size_t i = next_; i + 1 < points_.size() && along < kLookAhead; ++i) {
    // The line jumps from a loop's entry to its exit: no bend there, the loop sets its own speed.
    bool atLoop = false;
    for (const Loop& l : loops_) atLoop = atLoop || flatLength(points_[i] - l.entry) < 2.0f;
    if (atLoop) break;
    glm::vec2 a(points_[i].x - points_[i - 1].x, points_[i].z - points_[i - 1].z);
    glm::vec2 b(points_[i + 1].x - points_[i].x, points_[i + 1].z - points_[i].z);
    float la = glm::length(a), lb = glm::length(b);
    along += la;
    if (la < 1e-3f || lb < 1e-3f) continue;
    float turn = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
    if (turn < 0.02f) continue;
    float radius = 0.5f * (la + lb) / turn;
    float corner = std::sqrt(kCornerGrip * radius);
    best = std::min(best, std::sqrt(corner * corner + 2.0f * kEasing * std::max(0.0f, along)));
  }
  // A kicker: down to its take-off speed on the run-in (eased as for a bend), held up the ramp.
  for (const Kicker& k : kickers_) {
    const float a = glm::dot(p - k.base, k.forward);
    if (a < -kKickerRunIn || a > k.length) continue;
    const float v = k.speed + kTakeOffMargin;
    best = std::min(best, std::sqrt(v * v + 2.0f * kEasing * std::max(0.0f, -a)));
  }
  for (const Loop& l : loops_) {
    float before = -glm::dot(p - l.entry, l.forward);
    glm::vec3 side = p - l.entry + l.forward * before;
    if (before < 0.0f || before > 4.0f * kLookAhead || flatLength(side) > 10.0f) continue;
    // Down to the entry speed by the run-in, easing off from afar like before a bend.
    float v0 = l.path.plannedEntrySpeed() - kLoopUnder;
    best = std::min(best, std::sqrt(v0 * v0 + 2.0f * kLoopEasing * std::max(0.0f, before - kLoopRunIn)));
  }
  return best;
}

Autopilot::Aim Autopilot::aim(const bike::BikeControl& bike) {
  Aim out{0.0f, cruise(bike)};
  const sky::Transform& t = bike.transform();
  const glm::vec3 p = t.position();
  const float v = bike.speed / kSpeedUnit;
  followLoop(bike);
  if (onLoop_.index >= 0) {
    // Round a loop the line is the loop's own centre line.
    out.steer = loopSteer(bike);
    out.speed = safeSpeed(p, out.speed);
    return out;
  }
  if (points_.size() >= 2) {
    findSegment(p);
    if (next_ < points_.size()) {
      // Pure pursuit: aim at a point on the line ahead (further at speed), so the line is
      // followed, not cut, and a bend is met with the bars already turning.
      glm::vec3 to = pointAhead(p, std::max(6.0f, kAimAhead * v)) - p;
      glm::vec3 fwd = t.forward();
      float d = std::atan2(to.x, to.z) - std::atan2(fwd.x, fwd.z);
      while (d > kPi) d -= 2.0f * kPi;
      while (d < -kPi) d += 2.0f * kPi;
      out.steer = std::clamp(d * kSteerGain, -1.0f, 1.0f);
      out.speed = safeSpeed(p, out.speed);
    }
  }
  // Lining up on a loop's entry, the line is the loop's own; tilted elsewhere (off a loop's
  // edge, on its side) the bars stay straight.
  for (const Loop& l : loops_) {
    float before = -glm::dot(p - l.entry, l.forward);
    if (before >= 0.0f && before < kLoopApproach && flatLength(p - l.entry + l.forward * before) < 6.0f)
      out.steer = loopSteer(bike);
  }
  if (t.up().y < 0.8f) out.steer = 0.0f;
  return out;
}

RiderKeys Autopilot::decide(const bike::BikeControl& bike) {
  RiderKeys k;
  const float v = bike.speed / kSpeedUnit;
  const Aim a = aim(bike);
  const float steer = a.steer, wanted = a.speed;
  // Keys against the handlebar as it is now: push towards the wanted lock, let go to come back
  // (coming back towards centre is a release; the opposite key only to cross it).
  const float have = predictedSteer(bike.steer);
  if (steer > have + kSteerBand) k.right = steer > 0.0f;
  else if (steer < have - kSteerBand) k.left = steer < 0.0f;
  // Lining up on a loop the speed matters more: too slow does not make the top, too fast and
  // the bike's pitch cannot keep up with the loop's turn.
  const glm::vec3 p = bike.transform().position();
  const bool lining = linesUpOnLoop(p);
  const bool round = onLoop_.index >= 0;
  const float under = round ? kLoopRoundBand : lining ? kLoopBand : 1.0f;
  // Near a loop the rider judges the speed it is heading for: the throttle and the engine lag,
  // and the bike's speed goes on changing for a while after the key.
  const float dv = lastDecisionAt_ > 0.0 && clock_ > lastDecisionAt_
                       ? (v - lastSpeed_) / static_cast<float>(clock_ - lastDecisionAt_) : 0.0f;
  lastSpeed_ = v;
  lastDecisionAt_ = clock_;
  const float judged = round || lining ? v + std::max(0.0f, dv) * kThrottleLead : v;
  if (judged < wanted - under) k.throttle = true;
  else if (v > wanted + kSpeedBand && !round && !lining) k.brake = true;
  return k;
}

}  // namespace game
