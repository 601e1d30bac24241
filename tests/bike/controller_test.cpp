// SPDX-License-Identifier: MIT
// Edge cases of the bike controller, each on a bike standing on the test ground.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "bike/bike_math.h"
#include "platform/math/scalar.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "ride_fixture.h"
#include "support/alloc_counter.h"

namespace biketest {
using skytest::allocationCount;
namespace {

using bike::BikeControl;

struct Controller : RideFixture, ::testing::Test {
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(load()); }
};

TEST_F(Controller, CreationBuildsTwoWheelCollidersOnTheCentrePlane) {
  ASSERT_TRUE(bike->wheels[0].collider);
  ASSERT_TRUE(bike->wheels[1].collider);
  for (int i = 0; i < 2; ++i) {
    auto& w = bike->wheels[i];
    EXPECT_EQ(w.collider->transform().localPosition().x, 0.0f);
    EXPECT_EQ(w.collider->transform().parent(), &root());
    EXPECT_EQ(w.startPos, w.axle->localPosition());
    EXPECT_FLOAT_EQ(w.collider->radius, bike->bikeWheels.setting.Radius);
    EXPECT_FLOAT_EQ(w.collider->mass, bike->bikeWheels.setting.Weight);
    EXPECT_FLOAT_EQ(w.collider->suspensionDistance, bike->bikeWheels.setting.Distance);
    EXPECT_FLOAT_EQ(w.collider->suspensionSpring.spring, bike->bikeSetting.springs);
    EXPECT_FLOAT_EQ(w.collider->suspensionSpring.damper, bike->bikeSetting.dampers);
    EXPECT_FLOAT_EQ(w.collider->sidewaysFriction.extremumSlip, 0.2f);
    EXPECT_FLOAT_EQ(w.collider->sidewaysFriction.asymptoteValue, 0.75f);
    EXPECT_FLOAT_EQ(w.collider->forwardFriction.asymptoteSlip, 0.8f);
  }
  EXPECT_EQ(bike->wheels[0].collider->gameObject().name, "WheelFrontWheelCollider");
  EXPECT_EQ(bike->wheels[1].collider->gameObject().name, "WheelBackWheelCollider");
  EXPECT_FALSE(bike->wheels[0].drive);
  EXPECT_TRUE(bike->wheels[1].drive);
  EXPECT_EQ(bike->wheels[0].maxSteer, bike->bikeSetting.maxSteerAngle);
  EXPECT_EQ(bike->wheels[1].maxSteer, 0.0f);
  EXPECT_FALSE(bike->NeutralGear);  // automatic box
  EXPECT_EQ(bike->gameObject().tag, "Player");
}

TEST_F(Controller, PublishesItselfBeforeTheFirstFrame) {
  ride(1.0f / 60.0f);
  EXPECT_EQ(BikeControl::ins.get(), bike);
}

TEST_F(Controller, FirstStepSlipStartsFromZero) {
  steps(1);
  // accel 0 on both wheels: slip moves 2 % towards 1 in each pass.
  float afterFront = sky::lerp(0.0f, 1.0f, 0.02f);
  float afterRear = sky::lerp(afterFront, 1.0f, 0.02f);
  EXPECT_FLOAT_EQ(bike->slip, afterRear);
  EXPECT_FLOAT_EQ(wheel(1).forwardFriction.stiffness, bike->bikeSetting.stiffness / afterRear);
  EXPECT_FLOAT_EQ(wheel(1).sidewaysFriction.stiffness, bike->bikeSetting.stiffness / afterRear);
  EXPECT_FLOAT_EQ(wheel(0).forwardFriction.stiffness, bike->bikeSetting.stiffness);  // front keeps its grip
  EXPECT_EQ(wheel(0).brakeTorque, 3000.0f);
  EXPECT_EQ(wheel(1).brakeTorque, 3000.0f);
}

TEST_F(Controller, GearChangesKeepTheirTimeGates) {
  bike->bikeSetting.automaticGear = false;
  bike->activeControl = false;
  bike->currentGear = 0;
  bike->NeutralGear = true;
  ride(0.1f);
  auto& gearSound = *bike->bikeSounds.switchGear.get();

  bike->ShiftUp();  // neutral → first
  EXPECT_EQ(bike->currentGear, 1);
  EXPECT_FALSE(bike->NeutralGear);
  EXPECT_TRUE(gearSound.isPlaying());
  EXPECT_EQ(bike->shiftTime, 1.0f);
  gearSound.stop();
  bike->ShiftUp();  // within a second: ignored, silent
  EXPECT_EQ(bike->currentGear, 1);
  EXPECT_FALSE(gearSound.isPlaying());
  ride(0.5f);
  bike->ShiftUp();
  EXPECT_EQ(bike->currentGear, 1);
  ride(0.6f);
  bike->ShiftUp();
  EXPECT_EQ(bike->currentGear, 2);

  ride(1.1f);
  bike->ShiftDown();
  EXPECT_EQ(bike->currentGear, 1);
  EXPECT_EQ(bike->shiftTime, 2.0f);
  bike->ShiftDown();  // within 0.1 s: ignored
  EXPECT_EQ(bike->currentGear, 1);
  ride(0.15f);
  bike->ShiftDown();  // first → neutral
  EXPECT_EQ(bike->currentGear, 0);
  EXPECT_TRUE(bike->NeutralGear);
  ride(0.15f);
  bike->ShiftDown();  // neutral → reverse
  EXPECT_FALSE(bike->NeutralGear);
  ride(0.15f);
  gearSound.stop();
  bike->ShiftDown();  // below reverse: ignored, silent
  EXPECT_EQ(bike->currentGear, 0);
  EXPECT_FALSE(bike->NeutralGear);
  EXPECT_FALSE(gearSound.isPlaying());
}

TEST_F(Controller, TopGearAndReverseRefuseFurtherShifts) {
  bike->activeControl = false;
  ride(0.1f);
  bike->currentGear = 5;
  auto& gearSound = *bike->bikeSounds.switchGear.get();
  gearSound.stop();
  bike->ShiftUp();
  EXPECT_EQ(bike->currentGear, 5);
  EXPECT_FALSE(gearSound.isPlaying());
  bike->currentGear = 0;
  bike->ShiftDown();
  EXPECT_EQ(bike->currentGear, 0);
  EXPECT_FALSE(gearSound.isPlaying());
  EXPECT_EQ(bike->shiftDelay, 0.0f);  // nothing was accepted
}

TEST_F(Controller, ManualKeysShiftOneGearPerPress) {
  bike->bikeSetting.automaticGear = false;
  bike->currentGear = 0;
  bike->NeutralGear = true;
  ride(0.1f);
  key("PageUp", true);
  ride(1.0f / 60.0f);
  key("PageUp", false);
  EXPECT_EQ(bike->currentGear, 1);
  ride(1.2f);
  key("PageDown", true);
  ride(1.0f / 60.0f);
  key("PageDown", false);
  EXPECT_EQ(bike->currentGear, 0);
  EXPECT_TRUE(bike->NeutralGear);
}

TEST_F(Controller, NeutralRevsClimbToTheLimiterWithoutDrive) {
  bike->bikeSetting.automaticGear = false;
  bike->currentGear = 0;
  bike->NeutralGear = true;
  hold(1.0f);
  float peak = 0;
  ride(6.0f, [&] { peak = std::max(peak, bike->motorRPM); });
  EXPECT_LE(peak, bike::kRevLimit);
  EXPECT_GE(peak, bike::kRevFallback);
  EXPECT_EQ(wheel(1).motorTorque, 0.0f);
  EXPECT_LT(bike->speed, 1.0f);
}

TEST_F(Controller, HandbrakeWithThrottleLoosensRearGrip) {
  hold(1.0f);
  ride(2.0f);
  key("Space", true);
  steps(1);
  float before = bike->slip;
  steps(1);
  // One rear pass per step moves slip 1 % of the way to slipBrake; the front pass leaves it.
  EXPECT_FLOAT_EQ(bike->slip, sky::lerp(before, bike->bikeSetting.slipBrake, 0.01f));
  EXPECT_EQ(wheel(1).brakeTorque, bike->bikeSetting.brakePower);
  ride(8.0f);
  EXPECT_GT(bike->slip, 2.5f);
  EXPECT_LE(bike->slip, bike->bikeSetting.slipBrake);
  EXPECT_FLOAT_EQ(wheel(1).forwardFriction.stiffness, bike->bikeSetting.stiffness / bike->slip);
  // Skidding on the rear wheel: its brake-smoke object exists, smokes and sounds.
  sky::GameObject* smoke = bike->Particle[1].get();
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->name, "WheelParticle");
  EXPECT_EQ(smoke->parent(), &bike->gameObject());
  if (bike->speed > 1.0f) {
    EXPECT_TRUE(smoke->getComponent<sky::ParticleSystem>()->emitting);
    EXPECT_TRUE(smoke->getComponent<sky::AudioSource>()->isPlaying());
  }
  key("Space", false);
  hold(0.0f);
  float held = bike->slip;
  steps(1);
  EXPECT_LT(bike->slip, held);  // back towards full grip
}

TEST_F(Controller, NitroFiresAboveFiftyEmptiesAndRecharges) {
  bike->shift = true;
  bike->currentGear = 2;
  bike->shifmotor = true;
  bike->powerShift = 100;
  const float step = 0.02f;

  bike->speed = 50.0f;  // strictly greater is required
  bike->nitroPass(step);
  EXPECT_FALSE(bike->shifting);
  EXPECT_EQ(bike->curTorque, bike->bikeSetting.bikePower);

  bike->speed = 50.5f;
  int firing = 0;
  while (bike->shifmotor && firing < 10000) {
    bike->nitroPass(step);
    if (bike->shifting) ++firing;
    if (bike->powerShift > 0) {
      EXPECT_EQ(bike->curTorque, bike->bikeSetting.shiftPower);
    }
  }
  // 100 units at 10 × step per pass, plus the pass that finds the reserve empty.
  EXPECT_NEAR(firing, 501, 1);
  EXPECT_EQ(bike->powerShift, 0.0f);
  EXPECT_EQ(bike->curTorque, bike->bikeSetting.bikePower);

  bike->nitroPass(step);  // exhausted: not firing, recharging
  EXPECT_FALSE(bike->shifting);
  EXPECT_FALSE(bike->shifmotor);
  int passes = 1;
  while (!bike->shifmotor && passes < 10000) {
    bike->nitroPass(step);
    ++passes;
  }
  // Available again once the reserve exceeds 20 (5 × step per pass).
  EXPECT_GT(bike->powerShift, 20.0f);
  EXPECT_NEAR(passes, 202, 2);
  bike->shift = false;
  bike->nitroPass(step);
  EXPECT_FALSE(bike->shifting);
}

TEST_F(Controller, DrivePassRowsFirstMatchWins) {
  ride(1.0f);  // standing still on the ground: wheel spin near 0
  struct Case {
    const char* what;
    float wanted, accel, speed;
    bool brake, neutral;
    int gear;
    bool driven;  // motor torque = torque (previous torque 0)
    float limiterBrake;  // brake torque the row leaves, or -1 for untouched
  } cases[] = {
      {"drive", 5000, 1, 10, false, false, 1, true, -1},
      {"handbrake", 5000, 1, 10, true, false, 1, false, -1},
      {"no throttle", 5000, 0, 10, false, false, 1, false, -1},
      {"neutral", 5000, 1, 10, false, true, 1, false, -1},
      {"below forward limit", 5000, 1, 219.9f, false, false, 3, true, -1},
      {"forward limit", 5000, 1, 220, false, false, 3, false, 2000},
      {"below reverse limit", 5000, 1, 59.9f, false, false, 0, true, -1},
      {"reverse limit", 5000, 1, 60, false, false, 0, false, 2000},
      {"forward limit does not hold reverse", 5000, 1, 100, false, false, 0, false, 2000},
  };
  for (const Case& c : cases) {
    wheel(1).motorTorque = 0.0f;
    wheel(1).brakeTorque = 123.0f;
    bike->wantedRPM = c.wanted;
    bike->accel = c.accel;
    bike->speed = c.speed;
    bike->brake = c.brake;
    bike->NeutralGear = c.neutral;
    bike->currentGear = c.gear;
    bike->drivePass(500.0f);
    EXPECT_EQ(wheel(1).motorTorque, c.driven ? 500.0f : 0.0f) << c.what;
    EXPECT_EQ(wheel(1).brakeTorque, c.limiterBrake < 0 ? 123.0f : c.limiterBrake) << c.what;
    EXPECT_EQ(wheel(0).motorTorque, 0.0f) << c.what;  // the front wheel is never driven
  }
  // The drive builds on the previous step's torque.
  bike->speed = 10;
  bike->currentGear = 1;
  bike->NeutralGear = false;
  bike->brake = false;
  bike->accel = 1;
  wheel(1).motorTorque = 100.0f;
  bike->drivePass(500.0f);
  EXPECT_FLOAT_EQ(wheel(1).motorTorque, 590.0f);
  // Steering: the front wheel only, lock shrinking above speed 30.
  bike->steer = 1.0f;
  bike->speed = 60.0f;
  bike->drivePass(0.0f);
  EXPECT_FLOAT_EQ(wheel(0).steerAngle, 15.0f);
  EXPECT_EQ(wheel(1).steerAngle, 0.0f);
}

TEST_F(Controller, DriveWheelFasterThanWantedRevsGetsNoTorque) {
  hold(1.0f);
  ride(3.0f);
  ASSERT_GT(std::fabs(wheel(1).rpm()), 10.0f);
  bike->wantedRPM = std::fabs(wheel(1).rpm()) * 0.5f;  // as just after the throttle closes
  bike->accel = 1.0f;
  bike->drivePass(800.0f);
  EXPECT_EQ(wheel(1).motorTorque, 0.0f);
}

TEST_F(Controller, EngineSoundLayersFollowTheRevs) {
  ride(0.2f);
  auto& idle = *bike->bikeSounds.IdleEngine.get();
  auto& low = *bike->bikeSounds.LowEngine.get();
  auto& high = *bike->bikeSounds.HighEngine.get();
  // In reverse (or at idle pitch) the idle mix: pitches untouched.
  idle.volume = 0, low.volume = 0, high.volume = 1, high.pitch = 1;
  bike->currentGear = 0;
  bike->motorRPM = 3000;
  bike->PitchDelay = 0;
  bike->engineSound();
  EXPECT_FLOAT_EQ(idle.volume, 0.1f);
  EXPECT_FLOAT_EQ(low.volume, 0.05f);
  EXPECT_FLOAT_EQ(high.volume, 0.9f);
  EXPECT_EQ(high.pitch, 1.0f);
  EXPECT_EQ(bike->PitchDelay, 0.0f);
  // Rising revs in gear: towards the high layer, both pitched to the revs.
  bike->currentGear = 2;
  bike->shiftTime = 0;
  bike->accel = 1;
  low.volume = 1, high.volume = 0;
  bike->engineSound();
  float pitch = (3000.0f - 700.0f) / (4000.0f - 700.0f) + 1.2f;
  EXPECT_FLOAT_EQ(bike->Pitch, pitch);
  EXPECT_FLOAT_EQ(high.pitch, pitch);
  EXPECT_FLOAT_EQ(low.pitch, pitch);
  EXPECT_FLOAT_EQ(low.volume, 0.8f);
  EXPECT_FLOAT_EQ(high.volume, 0.2f);
  EXPECT_EQ(bike->PitchDelay, pitch);
  // Just after a gear change the dip favours the low layer.
  bike->ShiftUp();
  ASSERT_EQ(bike->shiftTime, 1.0f);
  bike->engineSound();
  EXPECT_FLOAT_EQ(low.volume, 0.8f + 0.2f * 0.2f);
}

TEST_F(Controller, NitroNeedsSecondGear) {
  bike->shift = true;
  bike->shifmotor = true;
  bike->speed = 120.0f;
  bike->currentGear = 1;
  bike->nitroPass(0.02f);
  EXPECT_FALSE(bike->shifting);
  bike->currentGear = 2;
  bike->nitroPass(0.02f);
  EXPECT_TRUE(bike->shifting);
}

TEST_F(Controller, UpsideDownBodyIsHeldAtHalfARoll) {
  ride(0.5f);
  root().setPosition(root().position() + glm::vec3(0, 3, 0));
  root().setRotation(sky::euler(0, 0, 170));
  ride(1.0f / 60.0f);
  EXPECT_EQ(bike->flipRotate, 180.0f);
  ride(0.1f);
  EXPECT_NEAR(root().eulerAngles().z, 180.0f, 1.0f);
  EXPECT_TRUE(std::isfinite(root().position().y));
}

// The roll hold reads the roll from the Euler angles. Stood on end (a loop's wall) that reading
// is noise: a right vector a few thousandths off level reads as a roll of 20 degrees, and
// "levelling" it would turn the bike off its track. There the body is left as it is; tilted
// less, the hold still levels it.
struct RollHoldCase {
  float pitch, roll;  // degrees, nose up and right side down
  bool levelled;
};

struct RollHold : RideFixture, ::testing::TestWithParam<RollHoldCase> {
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(load()); }
};

TEST_P(RollHold, LevelsTheBodyOnlyWhereItsRollReads) {
  const RollHoldCase c = GetParam();
  place({0, 40, 0});  // in the air: no contact turns it
  root().setRotation(sky::euler(c.pitch, 0, c.roll));
  const glm::vec3 right0 = root().right();
  ride(2.0f / 60.0f);
  const glm::vec3 right = root().right();
  if (c.levelled) EXPECT_NEAR(right.y, 0.0f, 0.01f);
  else EXPECT_GT(glm::dot(right, right0), std::cos(glm::radians(1.0f)));  // not turned about its forward axis
}

INSTANTIATE_TEST_SUITE_P(Tilts, RollHold,
                         ::testing::Values(RollHoldCase{-30, 20, true}, RollHoldCase{-60, 20, true},
                                           RollHoldCase{-89.5f, 20, false}, RollHoldCase{-150, 10, true}));

TEST_F(Controller, BothWheelsAirborneAddDownforce) {
  place({0, 20, 0});
  steps(2);
  ASSERT_FALSE(wheel(0).isGrounded());
  ASSERT_FALSE(wheel(1).isGrounded());
  float v0 = rb().velocity().y;
  steps(5);
  float dv = (rb().velocity().y - v0) / (5 * engine->time().fixedDeltaTime);
  // Gravity plus 2 × 10000 N per step on the body's mass.
  float expected = -9.81f - 20000.0f / rb().mass;
  EXPECT_NEAR(dv, expected, std::fabs(expected) * 0.05f);
  EXPECT_EQ(rb().centerOfMass(), glm::vec3(0, 0.2f, 0));
  EXPECT_EQ(rb().angularDrag, 1.0f);
  EXPECT_FALSE(bike->grounded);
}

TEST_F(Controller, FrontWheelInAWheelieCountsAsAirborne) {
  ride(1.0f);  // settle on the ground
  ASSERT_TRUE(wheel(0).isGrounded());
  auto& front = bike->wheels[0];
  bike->Wheelie = 20.0f;
  steps(1);
  EXPECT_FLOAT_EQ(front.axle->localPosition().y, front.startPos.y - bike->bikeWheels.setting.Distance);
  EXPECT_TRUE(bike->grounded);  // the rear pass comes last
  EXPECT_EQ(rb().angularDrag, 10.0f);
}

TEST_F(Controller, ControlOffZeroesInputAndBrakesBothWheels) {
  bike->activeControl = false;
  hold(1.0f, 1.0f);
  steps(3);
  EXPECT_EQ(bike->accel, 0.0f);
  EXPECT_EQ(bike->steer, 0.0f);
  EXPECT_EQ(wheel(0).brakeTorque, 3000.0f);
  EXPECT_EQ(wheel(1).brakeTorque, 3000.0f);
  ride(1.0f);
  // Brake lights glow while standing.
  EXPECT_GT(bike->bikeLights.brakeLights[0]->intensity, 7.0f);
}

TEST_F(Controller, TouchModeReadsTheOnScreenControls) {
  bike->controlMode = bike::ControlMode::touch;
  bike->bikeSetting.automaticGear = false;  // first gear, so no reverse turns the back throttle around
  bike->currentGear = 1;
  bike->NeutralGear = false;
  bike->accelFwd = 0.0f;
  bike->accelBack = -1.0f;
  bike->steerAmount = 1.0f;
  steps(1);
  EXPECT_EQ(bike->accel, -1.0f);
  EXPECT_FLOAT_EQ(bike->steer, 0.07f);
  bike->accelFwd = 1.0f;
  steps(1);
  EXPECT_EQ(bike->accel, 1.0f);
  EXPECT_FLOAT_EQ(bike->steer, 0.14f);
}

TEST_F(Controller, CrashSwapsToTheWheelsOwnColliders) {
  // The rider's animation owns the crash flag in play; hold it still so the test can set it.
  if (const sky::TypeInfo* rider = types.find("BikeAnimation"))
    for (auto& o : engine->scene().objects())
      if (sky::Component* c = o->getComponent(*rider)) c->setEnabled(false);
  ride(0.5f);
  sky::Collider* own = bike->wheels[0].wheel->gameObject().getComponent<sky::Collider>();
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->enabled());
  EXPECT_TRUE(wheel(0).enabled());
  bike->crash = true;
  steps(1);
  EXPECT_TRUE(own->enabled());
  EXPECT_FALSE(wheel(0).enabled());
  EXPECT_EQ(rb().constraints, sky::RigidbodyConstraints::None);
  ride(1.0f / 60.0f);
  EXPECT_EQ(bike->bikeSetting.MainBody->localRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(bike->Wheelie, 0.0f);
  bike->crash = false;
  steps(1);
  EXPECT_FALSE(own->enabled());
  EXPECT_TRUE(wheel(0).enabled());
  EXPECT_EQ(rb().constraints, sky::RigidbodyConstraints::FreezeRotationZ);
}

template <class T>
std::vector<sky::Component*> componentsOf(sky::GameObject& g) {
  std::vector<sky::Component*> out;
  for (T* c : g.getComponents<T>()) out.push_back(c);
  return out;
}

// The physics step keeps the components it looks up. Each case destroys one of them under it
// (the step must skip it, not touch freed memory) and then adds a new one, which the step must
// find and drive.
TEST_F(Controller, KeptLookupsFollowComponentsDestroyedAndAdded) {
  if (const sky::TypeInfo* rider = types.find("BikeAnimation"))
    for (auto& o : engine->scene().objects())
      if (sky::Component* c = o->getComponent(*rider)) c->setEnabled(false);
  hold(1.0f, 0.3f);
  ride(3.0f);  // every look-up made, brake-smoke objects spawned
  ASSERT_TRUE(bike->Particle[1]);
  auto fireNitro = [&] {
    bike->shift = true;
    bike->currentGear = 2;
    bike->speed = 80.0f;
    bike->shifmotor = true;
    bike->powerShift = 100;
    bike->nitroPass(0.02f);
  };
  struct Case {
    const char* name;
    std::function<sky::GameObject*()> object;                // where the component lives
    std::function<std::vector<sky::Component*>(sky::GameObject&)> all;  // those the step may use
    std::function<sky::Component*(sky::GameObject&)> renew;  // a new one, set to show the step's touch
    std::function<void()> run;                               // a step that uses it
    std::function<bool(sky::Component&)> touched;
  } cases[] = {
      {"nitro flames", [&] { return bike->bikeParticles.shiftParticle1.get(); },
       componentsOf<sky::ParticleSystem>,
       [](sky::GameObject& g) -> sky::Component* {
         auto* p = g.addComponent<sky::ParticleSystem>();
         p->rateOverTime = 0;
         return p;
       },
       fireNitro, [](sky::Component& c) { return static_cast<sky::ParticleSystem&>(c).rateOverTime > 0; }},
      {"the wheel's own collider", [&] { return &bike->wheels[0].wheel->gameObject(); },
       componentsOf<sky::Collider>,
       [](sky::GameObject& g) -> sky::Component* {
         auto* c = g.addComponent<sky::SphereCollider>();
         c->setEnabled(false);
         return c;
       },
       [&] {
         bike->crash = true;
         bike->FixedUpdate();
         bike->crash = false;
       },
       [](sky::Component& c) { return c.enabled(); }},
      {"the skid sound", [&] { return bike->Particle[1].get(); },
       componentsOf<sky::AudioSource>,
       [](sky::GameObject& g) -> sky::Component* {
         auto* a = g.addComponent<sky::AudioSource>();
         a->volume = 0;
         return a;
       },
       [&] {
         key("Space", true);
         bike->FixedUpdate();
         key("Space", false);
       },
       [](sky::Component& c) { return static_cast<sky::AudioSource&>(c).volume > 0; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    sky::GameObject* g = k.object();
    ASSERT_NE(g, nullptr);
    std::vector<sky::Component*> old = k.all(*g);
    ASSERT_FALSE(old.empty());
    for (sky::Component* c : old) engine->destroy(c);
    ride(1.0f / 60.0f);  // gone at the end of the frame
    ASSERT_TRUE(k.all(*g).empty());
    k.run();  // nothing there: skipped
    sky::Component* fresh = k.renew(*g);
    ASSERT_FALSE(k.touched(*fresh));
    k.run();
    EXPECT_TRUE(k.touched(*fresh));
  }
}

TEST_F(Controller, PhysicsStepAllocatesNothing) {
  hold(1.0f, 0.3f);
  ride(3.0f);  // brake-smoke objects exist by now, sounds are running
  ASSERT_TRUE(bike->Particle[0]);
  ASSERT_TRUE(bike->Particle[1]);
  long before = allocationCount();
  for (int i = 0; i < 50; ++i) bike->FixedUpdate();
  EXPECT_EQ(allocationCount() - before, 0);
}

TEST_F(Controller, DegenerateValuesNeverReachThePose) {
  ride(0.5f);
  // Respawn zeroes speed while the nitro flag may still be up: the wheelie rate would divide by 0.
  bike->shifting = true;
  bike->speed = 0.0f;
  bike->Update();
  EXPECT_TRUE(std::isfinite(bike->Wheelie));
  EXPECT_TRUE(std::isfinite(bike->bikeSetting.MainBody->localRotation().w));
  // A broken pose or angle from anywhere is replaced before it spreads.
  glm::vec3 good = root().position();
  bike->MotorRotation = std::nanf("");
  root().setPosition(glm::vec3(std::nanf(""), 0, 0));
  ride(1.0f / 60.0f);
  EXPECT_TRUE(std::isfinite(root().position().x));
  EXPECT_LT(glm::distance(root().position(), good), 0.5f);
  EXPECT_TRUE(std::isfinite(bike->MotorRotation));
  glm::quat body = bike->bikeSetting.MainBody->localRotation();
  EXPECT_TRUE(std::isfinite(body.w) && std::isfinite(body.x) && std::isfinite(body.z));
  // A lock setting of 0 and an empty table give no NaN either.
  bike->bikeSetting.maxSteerAngle = 0.0f;
  bike->efficiencyTable.clear();
  bike->bikeSetting.shiftUpRPM = bike->bikeSetting.idleRPM;
  hold(1.0f, 1.0f);
  ride(1.0f);
  EXPECT_TRUE(std::isfinite(wheel(0).steerAngle));
  EXPECT_TRUE(std::isfinite(bike->Pitch));
  EXPECT_TRUE(std::isfinite(root().position().z));
}

TEST_F(Controller, CollisionPlaysTheCrashSound) {
  ride(0.2f);
  auto& crashSound = *bike->bikeSounds.lowCrash.get();
  crashSound.stop();
  bike->OnCollisionEnter(sky::Collision{});
  EXPECT_TRUE(crashSound.isPlaying());
}

TEST_F(Controller, EverySettingReadsFromContent) {
  // The variants differ from the base bike only through their overrides.
  EXPECT_FLOAT_EQ(bike->bikeSetting.bikePower, 3840.0f);
  EXPECT_TRUE(bike->activeControl);
  EXPECT_EQ(bike->spawn_point.get(), &engine->find("SpawnPoint")->transform());
  EXPECT_EQ(bike->bikeSetting.cameraSwitchView.size(), 2u);
  EXPECT_EQ(bike->bikeSetting.hitGround.size(), 1u);
  EXPECT_TRUE(bike->bikeParticles.brakeParticlePrefab);
}

}  // namespace
}  // namespace biketest
