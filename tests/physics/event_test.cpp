// SPDX-License-Identifier: MIT
// Trigger and collision events: both sides, once per entry, after the step.
#include <gtest/gtest.h>

#include "physics/physics_fixture.h"
#include "platform/core/behaviour.h"
#include "platform/physics/collision.h"

namespace {

using namespace physicstest;

// Moves bodies through trigger volumes and onto a floor, then checks how many enter handlers ran
// and what they were given. A Recorder sits on each object under watch and keeps a count plus the
// latest argument, which a test reads after step(), so a repeated or lost delivery shows in the
// count. EventTest starts without gravity, so a body moves just as its velocity or transform is
// set; the resting test turns gravity back on. SelfDestroyer changes the scene from inside its
// handler, to exercise delivery while objects go inactive.
struct Recorder : sky::Behaviour {
  int triggers = 0;
  int collisions = 0;
  sky::Collider* lastOther = nullptr;
  sky::Collision lastCollision;
  bool duringStep = false;
  void OnTriggerEnter(sky::Collider* other) override {
    ++triggers;
    lastOther = other;
  }
  void OnCollisionEnter(const sky::Collision& c) override {
    ++collisions;
    lastCollision = c;
  }
};

struct EventTest : PhysicsFixture {
  // The base constructor has already loaded the scene and fetched the world, so world can be used
  // here.
  EventTest() { world->gravity = glm::vec3(0.0f); }
};

TEST_F(EventTest, TriggerEntryReachesBothSidesOncePerEntry) {
  sky::GameObject* volume = object("Finish", {0, 0, 10});
  auto* trig = add<sky::BoxCollider>(volume);
  trig->isTrigger = true;
  trig->size = {4, 4, 1};
  auto* onTrigger = add<Recorder>(volume);

  // The bike: root with the rigid body, the tag and a root collider; a child collider too.
  sky::GameObject* bike = object("Bike", {0, 0, 0});
  bike->tag = "Player";
  sky::Rigidbody* b = body(bike, 100);
  auto* rootBox = add<sky::BoxCollider>(bike);
  rootBox->size = {0.5f, 0.5f, 0.5f};
  auto* onBike = add<Recorder>(bike);
  // Nothing overlaps yet: the bike's box ends at z = 0.25 and the volume begins at 9.5.
  step();

  // 10 m/s is 0.2 m per step, so the 0.5 m box overlaps the 1 m deep volume for several steps in a
  // row. An event sent for each overlapping step would push the count above 1.
  b->setVelocity({0, 0, 10});
  step(80);  // through the volume (z 9.5..10.5) and out: z 0 → 16
  EXPECT_EQ(onTrigger->triggers, 1);
  // Asserted, not just expected, because the next check dereferences the pointer.
  ASSERT_EQ(onTrigger->lastOther, rootBox);
  EXPECT_EQ(onTrigger->lastOther->gameObject().tag, "Player");
  EXPECT_EQ(onBike->triggers, 1);
  EXPECT_EQ(onBike->lastOther, trig);

  // The body left the volume on the way to z = 16, so the pair has ended and the return counts as
  // new.
  b->setVelocity({0, 0, -10});  // back through: a second entry
  step(80);
  EXPECT_EQ(onTrigger->triggers, 2);
  EXPECT_EQ(onBike->triggers, 2);
}

TEST_F(EventTest, ChildColliderEntryReachesTheChildAndTheBodyObject) {
  sky::GameObject* volume = object("Checkpoint", {0, 0, 0});
  auto* trig = add<sky::BoxCollider>(volume);
  trig->isTrigger = true;
  trig->size = {2, 2, 2};
  auto* onTrigger = add<Recorder>(volume);
  sky::GameObject* bike = object("Bike", {0, 0, -5});
  sky::Rigidbody* b = body(bike, 100);
  // This object has the rigid body but no collider of its own: whatever it records arrives through
  // the child's collider.
  auto* onBike = add<Recorder>(bike);
  // Local z = 1 puts the nose at world z = -4, with its front face at -3.85.
  sky::GameObject* nose = object("Nose", {0, 0, 1}, bike);
  auto* noseBox = add<sky::BoxCollider>(nose);
  noseBox->size = {0.3f, 0.3f, 0.3f};
  auto* onNose = add<Recorder>(nose);
  step();
  b->setVelocity({0, 0, 5});
  // 30 steps at 0.1 m cover 3 m: the nose's front goes from -3.85 to -0.85, past the volume's face
  // at -1, while the root gets to z = -2.
  step(30);  // the nose reaches the volume
  EXPECT_EQ(onTrigger->triggers, 1);
  EXPECT_EQ(onTrigger->lastOther, noseBox);
  EXPECT_EQ(onNose->triggers, 1);
  EXPECT_EQ(onBike->triggers, 1);
  EXPECT_EQ(onBike->lastOther, trig);
}

TEST_F(EventTest, KinematicBodyCountsAndStaticPairsDoNot) {
  sky::GameObject* volume = object("Zone", {0, 0, 0});
  auto* trig = add<sky::BoxCollider>(volume);
  trig->isTrigger = true;
  auto* onTrigger = add<Recorder>(volume);
  sky::GameObject* mover = object("Mover", {0, 0, -3});
  add<sky::BoxCollider>(mover)->size = {0.5f, 0.5f, 0.5f};
  // Kinematic, so the transform writes below move it, not a velocity.
  body(mover)->isKinematic = true;
  sky::GameObject* still = object("Still", {0.2f, 0, 0});  // static solid inside the trigger
  add<sky::BoxCollider>(still)->size = {0.2f, 0.2f, 0.2f};
  step();
  EXPECT_EQ(onTrigger->triggers, 0);  // static with static: nothing
  for (int i = 0; i < 30; ++i) {
    // 30 moves of 0.1 m take the mover from z = -3 to the middle of the trigger. It stays inside
    // once it has entered, so the count must hold at 1.
    mover->transform().translate({0, 0, 0.1f}, sky::Space::World);
    step();
  }
  EXPECT_EQ(onTrigger->triggers, 1);
  ASSERT_NE(onTrigger->lastOther, nullptr);
  // The name rules out the static box, which has been inside the trigger all along.
  EXPECT_EQ(onTrigger->lastOther->gameObject().name, "Mover");
}

TEST_F(EventTest, CollisionEnterOnceWhileResting) {
  // Undoes the fixture's zero gravity; without it the ball would hang at y = 1 and never touch the
  // floor.
  world->gravity = {0, -9.81f, 0};
  sky::GameObject* floor = ground();
  auto* floorBox = floor->getComponent<sky::BoxCollider>();
  auto* onFloor = add<Recorder>(floor);
  sky::GameObject* ball = object("Ball", {0, 1, 0});
  add<sky::SphereCollider>(ball)->radius = 0.5f;
  body(ball, 2);
  auto* onBall = add<Recorder>(ball);
  // The ball's underside starts 0.5 m above the floor and lands after about 0.32 s. The rest of
  // the 2 s is spent in contact, which must add no further events.
  step(100);
  EXPECT_EQ(onBall->collisions, 1);
  EXPECT_EQ(onFloor->collisions, 1);
  EXPECT_EQ(onBall->lastCollision.collider, floorBox);
  // The floor has a collider but no rigid body, so the ball is told of none.
  EXPECT_EQ(onBall->lastCollision.rigidbody, nullptr);
  EXPECT_EQ(onBall->lastCollision.gameObject, floor);
  // Both contact lists are checked first because contacts[0] is read below.
  ASSERT_FALSE(onBall->lastCollision.contacts.empty());
  ASSERT_FALSE(onFloor->lastCollision.contacts.empty());
  EXPECT_GT(onBall->lastCollision.contacts[0].normal.y, 0.9f);  // from the floor towards the ball
  // Falling 0.5 m gives about 3.1 m/s at impact, well over the bound. The sign is that of the
  // other side's velocity as seen from the ball.
  EXPECT_GT(onBall->lastCollision.relativeVelocity.y, 1.0f);   // the floor comes up at the falling ball
  EXPECT_EQ(onFloor->lastCollision.gameObject, ball);
  // Each side gets the normal pointing towards itself, so the floor sees the opposite of what the
  // ball sees.
  EXPECT_LT(onFloor->lastCollision.contacts[0].normal.y, -0.9f);
}

struct SelfDestroyer : sky::Behaviour {
  int calls = 0;
  void OnTriggerEnter(sky::Collider*) override {
    ++calls;
    gameObject().setActive(false);
  }
};

TEST_F(EventTest, HandlerSwitchingObjectsOffIsSafe) {
  for (int i = 0; i < 3; ++i) {
    // The three zones share one spot, so the mover enters them together and each handler switches
    // its zone off while the others are also being entered.
    sky::GameObject* v = object("Zone" + std::to_string(i), {0, 0, 0});
    auto* t = add<sky::BoxCollider>(v);
    t->isTrigger = true;
    add<SelfDestroyer>(v);
  }
  sky::GameObject* mover = object("Mover", {0, 0, 0});
  add<sky::SphereCollider>(mover);
  body(mover);
  auto* onMover = add<Recorder>(mover);
  step(3);
  // The mover still hears of every zone, even though each zone's own handler deactivates it.
  EXPECT_EQ(onMover->triggers, 3);
  for (auto& o : scene().objects()) {
    // The mover is in the object list as well; looking for the component picks out the zones.
    if (auto* s = o->getComponent<SelfDestroyer>()) {
      EXPECT_EQ(s->calls, 1);
    }
  }
}

}  // namespace
