// SPDX-License-Identifier: MIT
#include "bike/BikeControl.h"

#include <algorithm>
#include <cmath>

#include "bike/bike_math.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace bike {

namespace {

// Converts the length of the velocity, so 20 m/s reads as 54. The speed thresholds below, such as
// 1, 50 and 100, are in this unit and not in m/s; 50 is about 18.5 m/s.
constexpr float kSpeedUnit = 2.7f;              // dashboard speed per m/s
constexpr float kIdleBrakeTorque = 3000.0f;     // N·m with the throttle closed
constexpr float kLimiterBrakeTorque = 2000.0f;  // N·m at the speed limit
constexpr float kAirborneDownforce = 10000.0f;  // N per wheel pass with both wheels in the air
// Least |up.y| (cosine of the body's tilt off level or upside down) at which the roll read from
// the Euler angles means anything: standing on end (a loop's wall) the roll and the yaw
// become one turn, and a right vector a hundredth off level reads as tens of degrees of roll.
constexpr float kRollReadableUp = 0.3f;
// Slot numbers shared by wheels, lookups_ and Particle. FixedUpdate runs the passes in this order,
// so the rear wheel has the last word on state both passes write.
constexpr int kFront = 0;
constexpr int kRear = 1;

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(glm::quat q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

void lerpVolume(sky::AudioSource* s, float target, float t) {
  if (s) s->volume = sky::lerp(s->volume, target, t);
}

sky::ParticleSystem* particlesOf(sky::GameObject& g) {
  if (auto* p = g.getComponent<sky::ParticleSystem>()) return p;
  return g.getComponentInChildren<sky::ParticleSystem>(true);
}

// The kept component of `k` on `g`, looked up with `find` when the kept one no longer answers.
// `listed` says the component can only be on `g` itself, so "none" holds while its list stands.
template <class T, class Find>
T* kept(BikeControl::Kept<T>& k, sky::GameObject* g, bool listed, Find find) {
  // The cache belongs to one owner object, so passing another object forces a new search. A
  // remembered miss is trusted only while the component count and the last component stay the
  // same: a fourth component added to a list of three ends it.
  if (!g) return nullptr;
  const bool same = k.owner.get() == g;
  if (same)
    if (T* t = k.found.get()) return t;  // the common case: nothing more to read
  const auto& list = g->components();
  sky::Component* last = list.empty() ? nullptr : list.back().get();
  if (same && k.none && list.size() == k.components && k.last.get() == last) return nullptr;
  k.owner.reset(g);
  k.found.reset(find(*g));
  // A search that also looks in children can't remember a miss, because a child may gain the
  // component without this object's list changing. Such a miss is searched for again on every
  // call.
  k.none = listed && !k.found;
  k.components = list.size();
  k.last.reset(last);
  return k.found.get();
}

// Height of the visible wheel's centre above `ground` along the bike's up (m). The bike moves
// every step, so the wheel's world position would be rebuilt as matrices through every level
// of its chain; only the height is wanted, and in the bike's own frame that is the point's
// local y: one rotation per level below the bike, none for the bike itself.
float wheelHeight(const sky::Transform& wheel, const sky::Transform& bike, glm::vec3 ground) {
  // Carries the wheel's centre up the chain, applying scale, rotation and offset at each level,
  // until it is in the bike's frame. For a level, unscaled bike whose origin is 0.5 m above the
  // ground, a wheel at local y 0.1 gives 0.6.
  glm::vec3 p = wheel.localPosition();
  const sky::Transform* t = wheel.parent();
  for (; t && t != &bike; t = t->parent()) p = t->localPosition() + t->localRotation() * (t->localScale() * p);
  const glm::vec3 up = bike.up();
  if (!t) return glm::dot(wheel.position() - ground, up);  // not carried by the bike
  if (bike.parent()) return glm::dot(bike.transformPoint(p) - ground, up);
  // At the root its rotation turns p and up alike, so their dot is p's scaled y.
  return bike.localScale().y * p.y + glm::dot(bike.localPosition() - ground, up);
}

// For components that can only sit on the object itself, so a miss may be remembered too.
template <class T>
T* keptOn(BikeControl::Kept<T>& k, sky::GameObject* g) {
  return kept(k, g, true, [](sky::GameObject& o) { return o.getComponent<T>(); });
}

}  // namespace

// ---- On creation ---------------------------------------------------------------------------

BikeControl* BikeControl::controllerOn(const sky::GameObject& g, sky::Ref<BikeControl>& kept) {
  // The caller owns the cached reference. It is looked up again when empty or when it points at a
  // controller on another object.
  if (!kept || &kept->gameObject() != &g) kept.reset(g.getComponent<BikeControl>());
  return kept.get();
}

// Builds the two simulated wheels and copies the suspension, size and friction settings into them.
// Of those copied values, the methods below rewrite only the rear wheel's stiffness, so a later
// change to the springs, dampers or radius in the settings doesn't reach the colliders through
// them.
void BikeControl::Awake() {
  if (bikeSetting.automaticGear) NeutralGear = false;
  myRigidbody.reset(gameObject().getComponent<sky::Rigidbody>());
  // The rest pose of the steering part. Update multiplies the steering angle onto it each frame,
  // so the turn doesn't accumulate.
  if (sky::Transform* s = bikeSetting.bikeSteer.get()) SteerRotation = s->localRotation();

  ConnectWheel& cw = bikeWheels.wheels;
  // Only the front slot steers and only the rear slot drives; the later passes rely on these flags
  // and limits instead of testing the index.
  wheels[kFront] = SetWheelComponent(cw.wheelFront.get(), cw.AxleFront.get(), false, bikeSetting.maxSteerAngle);
  wheels[kRear] = SetWheelComponent(cw.wheelBack.get(), cw.AxleBack.get(), true, 0.0f);

  for (WheelComponent& w : wheels) {
    sky::WheelCollider* c = w.collider.get();
    if (!c) continue;
    // Both colliders on the bike's centre plane.
    sky::Transform& t = c->transform();
    glm::vec3 p = t.localPosition();
    t.setLocalPosition({0.0f, p.y, p.z});
  }
  const WheelSetting& ws = bikeWheels.setting;
  for (WheelComponent& w : wheels) {
    sky::WheelCollider* c = w.collider.get();
    if (!c) continue;
    c->suspensionDistance = ws.Distance;
    c->suspensionSpring.spring = bikeSetting.springs;
    c->suspensionSpring.damper = bikeSetting.dampers;
    c->radius = ws.Radius;
    c->mass = ws.Weight;
    // Grip peaks at a forward slip of 0.4, which tractionLimited later reads back as its slip
    // target. The peak value itself isn't set here, so the collider's own default applies.
    c->forwardFriction.extremumSlip = 0.4f;
    c->forwardFriction.asymptoteSlip = 0.8f;
    c->forwardFriction.asymptoteValue = 0.5f;
    c->forwardFriction.stiffness = bikeSetting.stiffness;
    c->sidewaysFriction.extremumSlip = 0.2f;
    c->sidewaysFriction.asymptoteSlip = 0.5f;
    c->sidewaysFriction.asymptoteValue = 0.75f;
    c->sidewaysFriction.stiffness = bikeSetting.stiffness;
  }
  // When this lookup yields null, groundContact leaves skid marks alone.
  skidmarksType_ = engine().types().find("WheelSkidmarks");
  // Gives keepFinitePose a pose to return to even if the very first step goes wrong.
  lastGoodPosition_ = transform().position();
  lastGoodRotation_ = transform().rotation();
}

// Puts the collider on a new object of its own, so that turning the visible wheel each step
// doesn't turn the collider. The axle's rest position is recorded before the null test, and a slot
// without a wheel comes back with no collider, which makes the passes skip it.
BikeControl::WheelComponent BikeControl::SetWheelComponent(sky::Transform* wheel, sky::Transform* axle, bool drive,
                                                           float maxSteer) {
  WheelComponent w;
  w.wheel.reset(wheel);
  w.axle.reset(axle);
  w.drive = drive;
  w.maxSteer = maxSteer;
  if (axle) w.startPos = axle->localPosition();
  if (!wheel) return w;  // no wheel to simulate; the passes skip this slot
  sky::GameObject* o = scene().createObject(wheel->gameObject().name + "WheelCollider", &gameObject());
  o->transform().setPosition(wheel->position());
  // Takes the bike's orientation and not the wheel's, since the visible wheel may have a rotation
  // of its own that would tilt the rolling direction.
  o->transform().setEulerAngles(transform().eulerAngles());
  // Read only after the object has been placed; before that the local height would not be the
  // wheel's.
  w.pos_y = o->transform().localPosition().y;
  w.collider.reset(o->addComponent<sky::WheelCollider>());
  return w;
}

// ---- Before the first frame ------------------------------------------------------------------

void BikeControl::Start() { ins.reset(this); }

// ---- Every frame -----------------------------------------------------------------------------

void BikeControl::Update() {
  keepFinitePose();
  const float dt = time().deltaTime;
  if (activeControl && !bikeSetting.automaticGear) {
    if (input().getKeyDown("PageUp")) ShiftUp();
    if (input().getKeyDown("PageDown")) ShiftDown();
  }
  // The lean follows the smoothed steering and grows with speed up to 100. With a steering limit
  // of 30, maxTurn 1.5, full steer and speed 50, steer2 heads for -30 and MotorRotation for -30 *
  // 1.5 * 0.5 = -22.5. At standstill the factor is 0, so the body returns upright.
  steer2 = sky::lerpAngle(steer2, -steer * bikeSetting.maxSteerAngle, dt * 10.0f);
  MotorRotation = sky::lerpAngle(MotorRotation, steer2 * bikeSetting.maxTurn * sky::clamp(speed / 100.0f, 0.0f, 1.0f),
                                 dt * 5.0f);
  if (sky::Transform* s = bikeSetting.bikeSteer.get()) {
    sky::WheelCollider* front = wheels[kFront].collider.get();
    float angle = front ? front->steerAngle : 0.0f;
    s->setLocalRotation(SteerRotation * sky::angleAxis(angle, {0, 1, 0}));
  }
  sky::Transform* body = bikeSetting.MainBody.get();
  // A crashed bike skips the roll hold below, so that it can tumble; FixedUpdate lifts the roll
  // constraint for the same state.
  if (crash) {
    if (body) body->setLocalRotation(glm::quat(1, 0, 0, 0));
    Wheelie = 0.0f;
    return;
  }
  // Picks the nearer of upright and upside down as the roll to hold. At a roll of 170 degrees the
  // target is 180, so the correction is +10 instead of -170 and the bike isn't whipped round on
  // the top of a loop.
  float rollWorld = transform().eulerAngles().z;
  flipRotate = rollWorld > 90.0f && rollWorld < 270.0f ? 180.0f : 0.0f;
  Wheelie = sky::clamp(Wheelie, 0.0f, bikeSetting.maxWheelie);
  // The front rises at speedWheelie * 50 / speed per second, so at speed 100 it lifts half as fast
  // as at 50. Without nitro it drops at 2.6 times speedWheelie per second, and groundContact
  // counts the front wheel as off the ground until Wheelie is exactly 0.
  if (shifting) {
    // Nitro only fires above speed 50, but a respawn zeroes speed while the flag may still be set.
    if (speed > 0.0f) Wheelie += bikeSetting.speedWheelie * dt / (speed / 50.0f);
  } else {
    Wheelie = sky::approach(Wheelie, 0.0f, 2.0f * bikeSetting.speedWheelie * dt * 1.3f);
  }
  // Near the vertical the reading is noise: the body is taken as level there, so the hold
  // neither turns it off its track nor twists the visible body.
  float rollLocal = transform().localEulerAngles().z;
  // Cosine of the tilt from level, negative when upside down, hence the absolute value in the
  // test. The 0.3 threshold stops the correction beyond about 72.5 degrees from either position.
  const float upY = (transform().localRotation() * glm::vec3(0, 1, 0)).y;
  float rollOff = std::abs(upY) >= kRollReadableUp ? flipRotate - rollLocal : 0.0f;
  // The wheelie and the lean go to the visible body only. The rigidbody gets just the roll
  // correction, so neither effect disturbs the wheel contacts.
  deltaRotation1 = sky::euler(-Wheelie, 0.0f, rollOff + MotorRotation);
  deltaRotation2 = sky::euler(0.0f, 0.0f, rollOff);
  if (sky::Rigidbody* rb = myRigidbody.get()) rb->moveRotation(rb->rotation() * deltaRotation2);
  if (body) body->setLocalRotation(deltaRotation1);
}

// ---- Every physics step ----------------------------------------------------------------------

void BikeControl::FixedUpdate() {
  // The order of calls matters: input comes first, then the gearbox and reverse logic that use it,
  // then the wheel passes that set brakes, grip and curTorque, and last the drive, which needs
  // those results. Without a rigidbody none of it runs.
  sky::Rigidbody* rb = myRigidbody.get();
  if (!rb) return;
  keepFinitePose();
  const float step = time().deltaTime;
  // A length, so it is positive in reverse as well; the direction of travel has to be told from
  // the gear.
  speed = glm::length(rb->velocity()) * kSpeedUnit;
  if (!crash) {
    // Set again every step, because groundContact moves the centre of mass while the bike is in
    // the air.
    rb->constraints = sky::RigidbodyConstraints::FreezeRotationZ;
    rb->setCenterOfMass(bikeSetting.shiftCentre);
  } else {
    rb->constraints = sky::RigidbodyConstraints::None;
    rb->setCenterOfMass(glm::vec3(0.0f));
  }
  readInput();
  updateBrakeLights();
  if (bikeSetting.automaticGear) automaticGearbox();
  reverseDriving();
  // Moves a tenth of the way to 5500 * accel each step: from 0 at full throttle it goes 550, 1045,
  // 1490.5. drivePass cuts the motor once the wheel turns faster than this, so the filter also
  // softens the launch. It must follow reverseDriving, which may flip accel.
  wantedRPM = 0.1f * (5500.0f * accel) + 0.9f * wantedRPM;

  float sampleSum = 0.0f;
  int sampleCount = 0;
  // Both wheel passes run the nitro block; its exhaust objects are looked up once for both.
  const Flames flames = nitroFlames();
  for (int i = 0; i < 2; ++i) wheelPass(i, step, flames, sampleSum, sampleCount);
  drivePass(engineTorque(sampleSum, sampleCount));
  engineSound();
}

void BikeControl::readInput() {
  // Clears every input, so a bike nobody controls falls under the closed-throttle brake in
  // brakesAndGrip.
  if (!activeControl) {
    steer = 0.0f;
    accel = 0.0f;
    shift = false;
    brake = false;
    return;
  }
  if (controlMode == ControlMode::touch) {
    // Forward wins when both pedals are held. shift and brake aren't touched in this mode, so
    // whatever was last written to them stays in force.
    accel = accelFwd != 0.0f ? accelFwd : accelBack;
    steer = sky::approach(steer, steerAmount, 0.07f);
    return;
  }
  shift = false;
  accel = 0.0f;
  brake = false;
  if (crash) {
    steer = 0.0f;
    return;
  }
  sky::Input& in = input();
  // The axes are asked for again on later steps until they are found, and read as 0 meanwhile. The
  // key handles below are fetched just once.
  if (!horizontal_) horizontal_ = in.axis("Horizontal");
  if (!vertical_) vertical_ = in.axis("Vertical");
  steer = sky::approach(steer, horizontal_ ? horizontal_->reading() : 0.0f, 0.1f);
  accel = vertical_ ? vertical_->reading() : 0.0f;
  if (!keysFound_) {
    jump_ = in.buttonRef("Jump");
    leftShift_ = in.keyRef("LeftShift");
    rightShift_ = in.keyRef("RightShift");
    keysFound_ = true;
  }
  brake = in.getButton(jump_);
  shift = in.getKey(leftShift_) || in.getKey(rightShift_);
}

void BikeControl::updateBrakeLights() {
  // Lit when braking or reversing by the throttle axis and when nearly stopped; the handbrake
  // alone doesn't light them. The intensity closes a tenth of the gap per step, so from dark it
  // goes 0.8, then 1.52. accel is still the raw input here, before reverseDriving may flip it.
  float target = accel < 0.0f || speed < 1.0f ? 8.0f : 0.0f;
  for (auto& ref : bikeLights.brakeLights)
    if (sky::Light* l = ref.get()) l->intensity = sky::lerp(l->intensity, target, 0.1f);
}

void BikeControl::automaticGearbox() {
  // The choice may be repeated on successive steps; the delay inside ShiftUp and ShiftDown keeps
  // it from running through several gears at once.
  switch (automaticShift(currentGear, accel, speed, brake, motorRPM, bikeSetting.shiftUpRPM,
                         bikeSetting.shiftDownRPM)) {
    case AutoShift::Up: ShiftUp(); break;
    case AutoShift::Down: ShiftDown(); break;
    case AutoShift::None: break;
  }
}

void BikeControl::reverseDriving() {
  // Gear 0 is reverse. Backward latches only below speed 1, so a bike still rolling forward in
  // gear 0 keeps braking until it has almost stopped. After that accel is negated, turning a pull
  // of -1 into +1 throttle, while the speed is below -10 times the gear's ratio: a ratio of -4
  // gives a limit of 40.
  if (speed < 1.0f) Backward = true;
  if (currentGear != 0 || !Backward) {
    Backward = false;
  } else if (speed < gearRatio(bikeSetting.gears, 0) * -10.0f) {
    accel = -accel;
  }
}

void BikeControl::wheelPass(int i, float step, const Flames& flames, float& sampleSum, int& sampleCount) {
  WheelComponent& w = wheels[i];
  sky::WheelCollider* c = w.collider.get();
  if (!c) return;
  if (w.drive) {
    float sample;
    // In neutral, or with the handbrake on in the two lowest gears, the engine speed follows the
    // throttle and not the wheel, so the engine can rev while the bike stands.
    if (NeutralGear) sample = 2.0f * bikeSetting.idleRPM * accel;
    else if (brake && currentGear <= 1) sample = accel * bikeSetting.idleRPM;
    else sample = c->rpm();
    sampleSum += sample;
    ++sampleCount;
  }
  // Riding on wheel colliders; after a crash the wheels' own colliders take over.
  sky::Collider* own = keptOn(lookups_[i].own, w.wheel ? &w.wheel->gameObject() : nullptr);
  // Exactly one of the two is active at a time, so the wheel collider and the wheel's solid
  // collider don't both carry the bike.
  c->setEnabled(!crash);
  if (own) own->setEnabled(crash);

  brakesAndGrip(i);
  // Uses the slip that brakesAndGrip has just updated. A stiffness of 1 with slip 2 leaves the
  // rear a grip of 0.5, which lets the tail slide; a slip of 0 or NaN would make the division
  // useless, so the previous grip stays.
  if (i == kRear && slip != 0.0f && std::isfinite(slip)) setWheelGrip(*c, bikeSetting.stiffness / slip);
  nitroPass(step, flames);

  // rpm times 6 is degrees per second: 500 rpm over a 0.02 s step adds 60 degrees. A non-finite
  // result is dropped, keeping the last angle.
  float spun = sky::wrap(w.rotation + step * c->rpm() * 360.0f / 60.0f, 360.0f);
  if (std::isfinite(spun)) w.rotation = spun;
  // A turn about x alone: the same rotation as the Euler angles (rotation, 0, 0), without the
  // two identity turns they compose with. The axis is already a unit one, so the general turn's
  // normalising of it (which leaves (1, 0, 0) exactly as it is) is skipped.
  if (sky::Transform* t = w.wheel.get())
    t->setLocalRotation(glm::angleAxis(glm::radians(w.rotation), glm::vec3(1.0f, 0.0f, 0.0f)));

  groundContact(i, w, step);
}

void BikeControl::brakesAndGrip(int i) {
  WheelComponent& w = wheels[i];
  sky::WheelCollider* c = w.collider.get();
  if (!c) return;
  // slip is shared and eased in both wheel passes, so with the throttle open and both colliders
  // present a step covers about 4% of the way back to 1, not 2%.
  if (!brake && accel > 0.0f) {
    c->brakeTorque = 0.0f;
    slip = sky::lerp(slip, 1.0f, 0.02f);
    w_rotate = w.rotation;
  } else if (!brake && accel == 0.0f) {
    c->brakeTorque = kIdleBrakeTorque;
    slip = sky::lerp(slip, 1.0f, 0.02f);
    w_rotate = w.rotation;
  } else if (accel < 0.0f || (brake && i == kRear)) {
    c->brakeTorque = bikeSetting.brakePower;
    if (brake && accel > 0.0f) slip = sky::lerp(slip, bikeSetting.slipBrake, accel * 0.01f);
    else slip = sky::lerp(slip, 1.0f, speed > 1.0f ? 0.002f : 0.02f);
    // Returns the wheel to the angle saved while it last rolled freely, so it looks locked instead
    // of spinning on. w_rotate is a single value for both wheels.
    w.rotation = w_rotate;
    // Makes drivePass cut the motor on a turning wheel, and lets the throttle build up from
    // nothing after braking.
    wantedRPM = 0.0f;
  }
  // Handbrake with the throttle open or closed leaves the front wheel as it was.
}

void BikeControl::setWheelGrip(sky::WheelCollider& c, float stiffness) {
  c.forwardFriction.stiffness = stiffness;
  c.sidewaysFriction.stiffness = stiffness;
}

// For callers without the exhaust particles at hand; wheelPass hands in the ones FixedUpdate
// looked up.
void BikeControl::nitroPass(float step) { nitroPass(step, nitroFlames()); }

BikeControl::Flames BikeControl::nitroFlames() {
  return {keptOn(flames_[0], bikeParticles.shiftParticle1.get()), keptOn(flames_[1], bikeParticles.shiftParticle2.get())};
}

void BikeControl::nitroPass(float step, const Flames& flames) {
  sky::AudioSource* nitro = bikeSounds.nitro.get();
  // powerShift is the charge and shifmotor the permission to use it. This runs once per wheel with
  // a collider, so with two wheels the charge drains at 20 per second and refills at 10: a full
  // 100 lasts 5 s, and after running dry it takes about 2 s to pass 20 and work again.
  if (shift && currentGear >= 2 && speed > 50.0f && shifmotor) {
    shifting = true;
    // Tested before draining, so the permission is withdrawn on the pass after the charge reaches
    // 0. That last pass already gets the normal bikePower.
    if (powerShift == 0.0f) shifmotor = false;
    powerShift = sky::approach(powerShift, 0.0f, step * 10.0f);
    if (nitro) {
      nitro->volume = sky::lerp(nitro->volume, 1.0f, step * 10.0f);
      if (!nitro->isPlaying()) nitro->play();
    }
    curTorque = powerShift > 0.0f ? bikeSetting.shiftPower : bikeSetting.bikePower;
    for (sky::ParticleSystem* p : flames)
      if (p) p->rateOverTime = sky::lerp(p->rateOverTime, powerShift > 0.0f ? 50.0f : 0.0f, step * 10.0f);
    return;
  }
  shifting = false;
  if (powerShift > 20.0f) shifmotor = true;
  if (nitro) {
    // The volume has to reach exactly 0 before the source is stopped, so the sound fades instead
    // of being cut off.
    nitro->volume = sky::approach(nitro->volume, 0.0f, step * 2.0f);
    if (nitro->volume == 0.0f && nitro->isPlaying()) nitro->stop();
  }
  powerShift = sky::approach(powerShift, 100.0f, step * 5.0f);
  curTorque = bikeSetting.bikePower;
  for (sky::ParticleSystem* p : flames)
    if (p) p->rateOverTime = sky::lerp(p->rateOverTime, 0.0f, step * 10.0f);
}

// Expects a collider and a rigidbody, which wheelPass and FixedUpdate have already tested for. It
// moves the axle so that the visible wheel follows the ground.
void BikeControl::groundContact(int i, WheelComponent& w, float step) {
  sky::WheelCollider* c = w.collider.get();
  sky::Rigidbody* rb = myRigidbody.get();
  sky::Transform* axle = w.axle.get();
  sky::Transform* wheel = w.wheel.get();
  glm::vec3 p = axle ? axle->localPosition() : glm::vec3(0.0f);
  const float travel = bikeWheels.setting.Distance;
  sky::Component* marks =
      skidmarksType_ ? kept(lookups_[i].marks, &c->gameObject(), true,
                            [this](sky::GameObject& o) { return o.getComponent(*skidmarksType_); })
                     : nullptr;

  sky::WheelHit hit;
  // During a wheelie the front counts as lifted even if its collider still touches, so its axle
  // drops and its marks and particles stop. The airborne test below asks the colliders themselves
  // and so isn't fooled by this.
  bool touching = c->getGroundHit(hit) && (i == kRear || Wheelie == 0.0f);
  float y;
  if (touching) {
    brakeParticles(i, w, hit, step);
    float h = wheel ? wheelHeight(*wheel, transform(), hit.point) : c->radius;
    // The gap between wheel and ground is taken off the axle height: with radius 0.35 and the
    // centre 0.40 above the contact, the axle goes down by 0.05. The clamp keeps it within the
    // suspension travel either side of its rest height.
    y = sky::clamp(p.y - (h - c->radius), w.startPos.y - travel, w.startPos.y + travel);
    rb->angularDrag = crash ? 0.0f : 10.0f;
    // Both passes write this flag, so after a step it holds the rear wheel's result whenever the
    // rear has a collider.
    grounded = true;
    if (marks) marks->setEnabled(true);
  } else {
    grounded = false;
    if (marks) marks->setEnabled(false);
    if (sky::ParticleSystem* ps = kept(lookups_[i].brake, Particle[i].get(), false, particlesOf)) ps->setEmission(false);
    y = w.startPos.y - travel;
    sky::WheelCollider* front = wheels[kFront].collider.get();
    sky::WheelCollider* rear = wheels[kRear].collider.get();
    // A missing collider counts as being in the air. Both passes get here during a jump, so the
    // downforce adds up to 20000 N for the step. The centre of mass and drag are put back by
    // FixedUpdate and by the next touching wheel.
    if ((!front || !front->isGrounded()) && (!rear || !rear->isGrounded())) {
      rb->setCenterOfMass({0.0f, 0.2f, 0.0f});
      rb->angularDrag = 1.0f;
      rb->addForce({0.0f, -kAirborneDownforce, 0.0f});
    }
  }
  if (axle) axle->setLocalPosition({p.x, y, p.z});
}

void BikeControl::brakeParticles(int i, WheelComponent& w, const sky::WheelHit& hit, float step) {
  sky::GameObject* prefab = bikeParticles.brakeParticlePrefab.get();
  if (!prefab) return;
  // Made at the wheel's first ground contact and kept as a child of the bike, so later contacts
  // reuse it. The sound source is added here as well, which is why keptOn can find it below.
  if (!Particle[i]) {
    glm::vec3 at = w.wheel ? w.wheel->position() : transform().position();
    sky::GameObject* o = engine().instantiate(*prefab, at, glm::quat(1, 0, 0, 0));
    if (!o) return;
    o->name = "WheelParticle";
    o->transform().setParent(&transform());
    o->addComponent<sky::AudioSource>();
    Particle[i].reset(o);
  }
  sky::GameObject* po = Particle[i].get();
  sky::ParticleSystem* ps = kept(lookups_[i].brake, po, false, particlesOf);
  sky::AudioSource* skidSound = keptOn(lookups_[i].skid, po);
  bool skid = brake || std::fabs(hit.sidewaysSlip) > 0.6f;
  if (skid && speed > 1.0f) {
    // The rear skids under either brake, the front only when the throttle axis is negative, since
    // the handbrake doesn't act on the front wheel. The volume is full from speed 60 upwards.
    if (accel < 0.0f || i == kRear) {
      if (skidSound && !skidSound->isPlaying()) skidSound->play();
      if (ps) ps->setEmission(true);
      if (skidSound) skidSound->volume = sky::clamp(speed / 60.0f, 0.0f, 1.0f);
    }
  } else {
    if (ps) ps->setEmission(false);
    lerpVolume(skidSound, 0.0f, step * 10.0f);
  }
  if (skidSound) skidSound->apply();
}

float BikeControl::engineTorque(float sampleSum, int sampleCount) {
  // curTorque was chosen by nitroPass earlier in this same step, so this must run after the wheel
  // passes.
  float sample = averageSample(sampleSum, sampleCount);
  float ratio = gearRatio(bikeSetting.gears, currentGear);
  motorRPM = nextMotorRPM(motorRPM, sample, ratio);
  // The throttle enters only through wantedRPM; the sign follows the gear ratio.
  return curTorque * ratio * efficiencyAt(efficiencyTable, motorRPM, efficiencyTableStep);
}

void BikeControl::drivePass(float torque) {
  const BikeSetting& s = bikeSetting;
  for (WheelComponent& w : wheels) {
    sky::WheelCollider* c = w.collider.get();
    if (!c) continue;
    if (w.drive) {
      // Compares magnitudes, so the cut works in reverse too, where the wheel's rpm and wantedRPM
      // may differ in sign.
      if (std::fabs(c->rpm()) > std::fabs(wantedRPM)) {
        c->motorTorque = 0.0f;
      } else if (brake || accel == 0.0f || NeutralGear) {
        c->motorTorque = 0.0f;
      } else if ((speed < s.LimitForwardSpeed && currentGear > 0) ||
                 (speed < s.LimitBackwardSpeed && currentGear == 0)) {
        // Nine tenths of the last torque carries over, so a steady input of 100 gives 100, 190,
        // 271 and tends to 1000. The traction limit is stored back into the collider, so the
        // carried part starts from the limited value and can't wind up behind the cap.
        c->motorTorque = torque + 0.9f * c->motorTorque;
        if (s.tractionControl > 0.0f) c->motorTorque = tractionLimited(*c, c->motorTorque);
      } else {
        c->motorTorque = 0.0f;
        // Overrides the brake torque from this step's wheel pass. With the throttle still open,
        // the next pass sets it back to 0 before the speed is tested again.
        c->brakeTorque = kLimiterBrakeTorque;
      }
    }
    c->steerAngle = wheelSteerAngle(steer, w.maxSteer, speed, s.maxSteerAngle);
  }
}

float BikeControl::tractionLimited(sky::WheelCollider& c, float motorTorque) {
  // What the tyre can pull at its peak on the load it carries now, with the grip of the bike's
  // own tyres (the launch's raised grip is not counted on). Off the ground the wheel keeps the
  // last cap, so it lands without a burst of spin.
  sky::WheelHit hit;
  if (c.getGroundHit(hit)) {
    const sky::WheelFrictionCurve& f = c.forwardFriction;
    // The trim carries over from step to step, adjusting to how the measured slip compares with
    // the slip at peak grip.
    tractionTrim_ = tractionTrim(tractionTrim_, hit.forwardSlip, f.extremumSlip, time().deltaTime);
    tractionCap_ = tractionTorqueCap(hit.force, f.extremumValue, std::min(f.stiffness, bikeSetting.stiffness),
                                     c.radius, std::min(bikeSetting.tractionControl, 1.0f), tractionTrim_);
  }
  // The cap applies equally to reverse torque: at a cap of 300, -450 becomes -300. It must not be
  // negative, as std::clamp needs its lower bound to be no higher than its upper one.
  return std::clamp(motorTorque, -tractionCap_, tractionCap_);
}

void BikeControl::engineSound() {
  const BikeSetting& s = bikeSetting;
  sky::AudioSource* idle = bikeSounds.IdleEngine.get();
  sky::AudioSource* low = bikeSounds.LowEngine.get();
  sky::AudioSource* high = bikeSounds.HighEngine.get();
  Pitch = enginePitch(motorRPM, s.idleRPM, s.shiftUpRPM);
  // Counts down 0.1 per physics step, so the low engine sound takes over for about 10 steps after
  // an upshift and 20 after a downshift.
  shiftTime = sky::approach(shiftTime, 0.0f, 0.1f);
  if (Pitch == 1.0f || currentGear == 0) {
    lerpVolume(idle, 1.0f, 0.1f);
    lerpVolume(low, 0.5f, 0.1f);
    lerpVolume(high, 0.0f, 0.1f);
  } else {
    lerpVolume(idle, 1.8f - Pitch, 0.1f);
    // PitchDelay holds the pitch of the previous step in this branch, so the high sound plays when
    // the engine is speeding up or the throttle is open.
    bool rising = (Pitch > PitchDelay || accel > 0.0f) && shiftTime == 0.0f;
    lerpVolume(low, rising ? 0.0f : 1.0f, 0.2f);
    lerpVolume(high, rising ? 1.0f : 0.0f, 0.2f);
    if (high) high->pitch = Pitch;
    if (low) low->pitch = Pitch;
    PitchDelay = Pitch;
  }
  // The code above only sets volumes and pitches; they are applied here in one go. The nitro
  // source is included because nitroPass changes its volume without applying it.
  for (sky::AudioSource* a : {idle, low, high, bikeSounds.nitro.get()})
    if (a) a->apply();
}

// ---- Gear changes ----------------------------------------------------------------------------

void BikeControl::ShiftUp() {
  float t = static_cast<float>(time().timeSinceLevelLoad);
  // Both directions share this delay: an upshift at 10 s blocks any shift until 11 s, while a
  // downshift blocks for only 0.1 s, allowing quick steps down.
  if (t < shiftDelay) return;
  // Works on a copy, so a refused shift changes neither the gear nor the delay and makes no sound.
  GearState g{currentGear, NeutralGear};
  if (!gearUp(g, bikeSetting.automaticGear, static_cast<int>(bikeSetting.gears.size()))) return;
  if (sky::AudioSource* a = bikeSounds.switchGear.get()) a->play();
  currentGear = g.currentGear;
  NeutralGear = g.NeutralGear;
  shiftTime = 1.0f;
  shiftDelay = t + 1.0f;
}

void BikeControl::ShiftDown() {
  float t = static_cast<float>(time().timeSinceLevelLoad);
  if (t < shiftDelay) return;
  GearState g{currentGear, NeutralGear};
  if (!gearDown(g, bikeSetting.automaticGear)) return;
  if (sky::AudioSource* a = bikeSounds.switchGear.get()) a->play();
  currentGear = g.currentGear;
  NeutralGear = g.NeutralGear;
  shiftTime = 2.0f;
  shiftDelay = t + 0.1f;
}

// ---- Collision and respawn -------------------------------------------------------------------

void BikeControl::OnCollisionEnter(const sky::Collision&) {
  if (sky::AudioSource* a = bikeSounds.lowCrash.get()) a->play();
}

void BikeControl::resetCarPosition() {
  currentGear = 0;
  speed = 0.0f;
  // Holds the bike still for half a second while it is placed, and reset lets it go again. Without
  // a spawn point it is frozen where it stands.
  if (sky::Rigidbody* rb = myRigidbody.get()) rb->setKinematic(true);
  if (sky::Transform* sp = spawn_point.get()) {
    transform().setEulerAngles(sp->eulerAngles());
    transform().setPosition(sp->position());
  }
  // The method is named by a string, which matches the operation registered in reflect; renaming
  // one means renaming the other.
  Invoke("reset", 0.5f);
}

void BikeControl::reset() {
  if (sky::Rigidbody* rb = myRigidbody.get()) rb->setKinematic(false);
}

// Runs at the start of both Update and FixedUpdate, so each works from finite values and the
// stored pose is at most one call old.
void BikeControl::keepFinitePose() {
  // The smoothed angles feed the body's rotation; one NaN would stay in them for good.
  for (float* v : {&speed, &steer2, &MotorRotation, &Wheelie})
    if (!std::isfinite(*v)) *v = 0.0f;
  sky::Transform& t = transform();
  glm::vec3 p = t.position();
  glm::quat q = t.rotation();
  if (finite(p) && finite(q)) {
    lastGoodPosition_ = p;
    lastGoodRotation_ = q;
    return;
  }
  // Never let a broken step carry NaN into the world: back to the last sound pose, at rest.
  t.setPosition(lastGoodPosition_);
  t.setRotation(lastGoodRotation_);
  if (sky::Rigidbody* rb = myRigidbody.get()) {
    // Without this a non-finite velocity would spoil the restored pose in the next step.
    rb->setVelocity(glm::vec3(0.0f));
    rb->setAngularVelocity(glm::vec3(0.0f));
  }
}

// ---- Reflection ------------------------------------------------------------------------------

void BikeControl::ConnectWheel::reflect(sky::Reflect<ConnectWheel>& r) {
  SKY_FIELD(r, wheelFront);
  SKY_FIELD(r, wheelBack);
  SKY_FIELD(r, AxleFront);
  SKY_FIELD(r, AxleBack);
}

void BikeControl::WheelSetting::reflect(sky::Reflect<WheelSetting>& r) {
  SKY_FIELD(r, Radius);
  SKY_FIELD(r, Weight);
  SKY_FIELD(r, Distance);
}

void BikeControl::BikeWheels::reflect(sky::Reflect<BikeWheels>& r) {
  SKY_FIELD(r, wheels);
  SKY_FIELD(r, setting);
}

void BikeControl::BikeLights::reflect(sky::Reflect<BikeLights>& r) { SKY_FIELD(r, brakeLights); }

void BikeControl::BikeSounds::reflect(sky::Reflect<BikeSounds>& r) {
  SKY_FIELD(r, IdleEngine);
  SKY_FIELD(r, LowEngine);
  SKY_FIELD(r, HighEngine);
  SKY_FIELD(r, lowCrash);
  SKY_FIELD(r, nitro);
  SKY_FIELD(r, switchGear);
}

void BikeControl::BikeParticles::reflect(sky::Reflect<BikeParticles>& r) {
  SKY_FIELD(r, brakeParticlePrefab);
  SKY_FIELD(r, shiftParticle1);
  SKY_FIELD(r, shiftParticle2);
}

void BikeControl::HitGround::reflect(sky::Reflect<HitGround>& r) {
  SKY_FIELD(r, tag);
  SKY_FIELD(r, grounded);
  SKY_FIELD(r, brakeSound);
  SKY_FIELD(r, groundSound);
  SKY_FIELD(r, brakeColor);
}

void BikeControl::BikeSetting::reflect(sky::Reflect<BikeSetting>& r) {
  SKY_FIELD(r, showNormalGizmos);
  SKY_FIELD(r, hitGround);
  SKY_FIELD(r, bikerMan);
  SKY_FIELD(r, cameraSwitchView);
  SKY_FIELD(r, MainBody);
  SKY_FIELD(r, bikeSteer);
  SKY_FIELD(r, maxWheelie);
  SKY_FIELD(r, speedWheelie);
  SKY_FIELD(r, slipBrake);
  SKY_FIELD(r, springs);
  SKY_FIELD(r, dampers);
  SKY_FIELD(r, bikePower);
  SKY_FIELD(r, shiftPower);
  SKY_FIELD(r, brakePower);
  SKY_FIELD(r, shiftCentre);
  SKY_FIELD(r, maxSteerAngle);
  SKY_FIELD(r, maxTurn);
  SKY_FIELD(r, shiftDownRPM);
  SKY_FIELD(r, shiftUpRPM);
  SKY_FIELD(r, idleRPM);
  SKY_FIELD(r, stiffness);
  SKY_FIELD(r, automaticGear);
  SKY_FIELD(r, gears);
  SKY_FIELD(r, LimitBackwardSpeed);
  SKY_FIELD(r, LimitForwardSpeed);
  SKY_FIELD(r, tractionControl);
}

// Tuning values and scene references are registered with SKY_FIELD, and the values the methods
// compute or take as input with SKY_STATE. A new member needs a line here to be known to
// reflection.
void BikeControl::reflect(sky::Reflect<BikeControl>& r) {
  SKY_FIELD(r, controlMode);
  SKY_FIELD(r, activeControl);
  SKY_FIELD(r, bikeWheels);
  SKY_FIELD(r, spawn_point);
  SKY_FIELD(r, reposition_point);
  SKY_FIELD(r, bikeLights);
  SKY_FIELD(r, bikeSounds);
  SKY_FIELD(r, bikeParticles);
  SKY_STATE(r, Particle);
  SKY_FIELD(r, bikeSetting);
  SKY_STATE(r, SteerRotation);
  SKY_STATE(r, grounded);
  SKY_STATE(r, MotorRotation);
  SKY_STATE(r, crash);
  SKY_STATE(r, steer);
  SKY_STATE(r, brake);
  SKY_STATE(r, slip);
  SKY_STATE(r, Backward);
  SKY_STATE(r, steer2);
  SKY_STATE(r, accel);
  SKY_STATE(r, shifmotor);
  SKY_STATE(r, curTorque);
  SKY_STATE(r, powerShift);
  SKY_STATE(r, shift);
  SKY_STATE(r, flipRotate);
  SKY_STATE(r, speed);
  SKY_FIELD(r, efficiencyTable);
  SKY_FIELD(r, efficiencyTableStep);
  SKY_STATE(r, shiftDelay);
  SKY_STATE(r, Pitch);
  SKY_STATE(r, PitchDelay);
  SKY_STATE(r, shiftTime);
  // The lower bound is reverse, gear 0. The upper bound is open because the number of gears
  // depends on the settings; ShiftUp passes that count to gearUp.
  SKY_STATE(r, currentGear).range(0, std::numeric_limits<int>::max());
  SKY_STATE(r, NeutralGear);
  SKY_STATE(r, motorRPM);
  SKY_STATE(r, wantedRPM);
  SKY_STATE(r, w_rotate);
  SKY_STATE(r, shifting);
  SKY_STATE(r, Wheelie);
  SKY_STATE(r, deltaRotation1);
  SKY_STATE(r, deltaRotation2);
  SKY_STATE(r, accelFwd);
  SKY_STATE(r, accelBack);
  SKY_STATE(r, steerAmount);
  r.op("ShiftUp", &BikeControl::ShiftUp);
  r.op("ShiftDown", &BikeControl::ShiftDown);
  r.op("resetCarPosition", &BikeControl::resetCarPosition);
  r.op("reset", &BikeControl::reset);
}

}  // namespace bike
