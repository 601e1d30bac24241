// SPDX-License-Identifier: MIT
// The course scripts, fed entries directly: tag tests, reactions, delays, markers.
#include <gtest/gtest.h>

#include <functional>

#include "game_fixture.h"

namespace {

using gametest::GameFixture;
namespace course = game::course;

struct TriggerTest : GameFixture {
  gametest::Controller c;
  gametest::StandInBike bike;
  sky::Collider* stranger = nullptr;  // untagged visitor
  sky::GameObject* volume = nullptr;

  void SetUp() override {
    // The level is static and several scripts branch on it, so each test starts from 1 and sets
    // another where needed.
    menu::mainmenu::lvl = 1;
    startGame();
    loadScene([&](sky::Scene& s) {
      c = makeController(s, 0);
      bike = makeBike(s, {0, 5, 0});
      stranger = visitor(s, "Untagged");
      volume = s.createObject("Volume");
    });
    frames(1);
  }
  /// An object with a disabled animator (as content starts them).
  sky::Animator* animated(const std::string& name, const std::string& tag = "Untagged") {
    sky::GameObject* g = engine->scene().createObject(name);
    g->tag = tag;
    auto* a = g->addComponent<sky::Animator>();
    // Starting disabled makes a script's effect visible: a test only has to see whether enabled()
    // has flipped.
    a->setEnabled(false);
    return a;
  }
  template <class T>
  T* script() {
    return volume->addComponent<T>();
  }
};

TEST_F(TriggerTest, PlayerOnlyScriptsIgnoreOtherColliders) {
  using Probe = std::function<bool()>;  // true when the script changed something
  // arrange prepares the scene and returns a probe that reads the live state later, so the same
  // probe can be asked before and after the Player enters.
  struct Case {
    const char* name;
    std::function<Probe(TriggerTest&)> arrange;
    std::function<void(TriggerTest&, sky::Collider*)> enter;
  };
  // Rows differ in what counts as a change. The tricky row also moves to level 35, where its
  // marker "eleven" gets written, and the off_race row starts its animator enabled because that
  // script switches it off.
  const Case cases[] = {
      {"win", [](TriggerTest& t) { return Probe([&t] { return !t.c.ui->activeSelf() || t.volume->getComponent<course::win>()->IsInvoking("win_"); }); },
       [](TriggerTest& t, sky::Collider* o) { t.volume->getComponent<course::win>()->OnTriggerEnter(o); }},
      {"fail", [](TriggerTest& t) { return Probe([&t] { return t.c.watchVideo->activeSelf() || t.engine->time().timeScale != 1.0f; }); },
       [](TriggerTest& t, sky::Collider* o) { t.volume->getComponent<course::fail>()->OnTriggerEnter(o); }},
      {"spawn", [](TriggerTest& t) { return Probe([&t] { return t.bike.control->spawn_point.get() != nullptr; }); },
       [](TriggerTest& t, sky::Collider* o) { t.volume->getComponent<course::spawn>()->OnTriggerEnter(o); }},
      {"tricky", [](TriggerTest& t) { menu::mainmenu::lvl = 35; return Probe([&t] { return t.prefs->hasKey("eleven"); }); },
       [](TriggerTest& t, sky::Collider* o) { t.volume->getComponent<course::tricky>()->OnTriggerEnter(o); }},
      {"openFence", [](TriggerTest& t) { return Probe([&t] { return t.volume->getComponent<course::openFence>()->IsInvoking("stay"); }); },
       [](TriggerTest& t, sky::Collider* o) { t.volume->getComponent<course::openFence>()->OnTriggerEnter(o); }},
      {"slide", [](TriggerTest& t) {
         auto* a = t.animated("Right");
         t.volume->getComponent<course::slide>()->right_container = &a->gameObject();
         return Probe([a] { return a->enabled(); }); },
       [](TriggerTest& t, sky::Collider* o) { t.volume->getComponent<course::slide>()->OnTriggerEnter(o); }},
      {"heli_active", [](TriggerTest& t) {
         auto* h = t.engine->scene().createObject("Heli")->addComponent<course::heli>();
         h->setEnabled(false);
         t.volume->getComponent<course::heli_active>()->heli = &h->gameObject();
         return Probe([h] { return h->enabled(); }); },
       [](TriggerTest& t, sky::Collider* o) { t.volume->getComponent<course::heli_active>()->OnTriggerEnter(o); }},
      {"RaceCar", [](TriggerTest& t) {
         auto* race = t.animated("Race", "race");
         return Probe([race] { return race->enabled(); }); },
       [](TriggerTest& t, sky::Collider* o) { t.volume->getComponent<course::RaceCar>()->OnTriggerEnter(o); }},
      {"ReverseCar", [](TriggerTest& t) {
         auto* rev = t.animated("Reverse", "reverse");
         return Probe([rev] { return rev->enabled(); }); },
       [](TriggerTest& t, sky::Collider* o) { t.volume->getComponent<course::ReverseCar>()->OnTriggerEnter(o); }},
      {"off_race", [](TriggerTest& t) {
         auto* race = t.animated("Race", "race");
         race->setEnabled(true);
         return Probe([race] { return !race->enabled(); }); },
       [](TriggerTest& t, sky::Collider* o) { t.volume->getComponent<course::off_race>()->OnTriggerEnter(o); }},
  };
  for (auto& k : cases) {
    // Rebuilds the whole fixture for each script. The first TearDown pairs with the SetUp that
    // gtest ran, and the last SetUp with the TearDown gtest runs afterwards.
    TearDown();
    freshStatics();
    SetUp();
    auto* tv = engine->scene().createObject("Volume-" + std::string(k.name));
    // The probes and handlers look their script up through volume, so it must point at the object
    // that receives the component.
    volume = tv;
    // Scripts are found by registered name, so the names in the table must match the registry
    // exactly.
    const sky::TypeInfo* type = types.find(k.name);
    ASSERT_NE(type, nullptr) << k.name;
    tv->addComponent(type->create(), type);
    // The spawn probe looks for a non-null spawn point, so the checkpoint needs some transform to
    // hand over; its own will do.
    if (auto* sp = tv->getComponent<course::spawn>()) sp->respawnPoint = &tv->transform();
    // Runs after the component is added, since some rows fill in fields on it.
    Probe changed = k.arrange(*this);
    // The stranger goes first; after the Player's entry the state would already have changed and a
    // wrong reaction could not be told apart.
    k.enter(*this, stranger);
    EXPECT_FALSE(changed()) << k.name << " reacted to an untagged collider";
    k.enter(*this, bike.collider);
    EXPECT_TRUE(changed()) << k.name << " ignored the Player";
  }
}

TEST_F(TriggerTest, FinishFreezesTheBikeAndRaisesTheFlag25SecondsLater) {
  auto* finish = script<course::win>();
  finish->OnTriggerEnter(bike.collider);
  // These four effects come from the entry call itself, before any frame has run.
  EXPECT_FALSE(c.ui->activeSelf());
  EXPECT_FALSE(bike.control->activeControl);
  EXPECT_TRUE(bike.body->isKinematic);
  EXPECT_TRUE(c.cam->child(0)->activeSelf());
  // Just short of the 2.5 s delay, so neither the flag nor the panel may have changed.
  seconds(2.4f);
  EXPECT_FALSE(game::GameController::iswin);
  EXPECT_FALSE(c.winPanel->activeSelf());
  seconds(0.2f);
  EXPECT_TRUE(c.winPanel->activeSelf()) << "the controller ran the completion the frame after the flag";
  // False again because the controller has already used up the flag, not because it was never
  // raised.
  EXPECT_FALSE(game::GameController::iswin);
}

TEST_F(TriggerTest, FallZoneOpensTheOfferAndNearlyStopsTime) {
  script<course::fail>()->OnTriggerEnter(bike.collider);
  EXPECT_TRUE(c.watchVideo->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 0.0001f);
  for (auto* s : bike.engineSounds) EXPECT_FALSE(s->enabled());
  // Checks that the slowed time holds over later frames and is not set back by another update.
  frames(30);
  EXPECT_EQ(engine->time().timeScale, 0.0001f);
}

TEST_F(TriggerTest, CountdownEndFailsTheLevel) {
  // Opens the offer by hand, so the countdown's end can be tested without a fall first.
  c.watchVideo->setActive(true);
  c.ring->getComponent<course::check_circls>()->check();
  EXPECT_FALSE(c.watchVideo->activeSelf());
  // The offer closes within check(), but the fail panel needs a frame for the controller to
  // respond, and by then the flag is cleared.
  frames(1);
  EXPECT_TRUE(c.failPanel->activeSelf());
  EXPECT_FALSE(game::GameController::isLevelFail);
}

TEST_F(TriggerTest, TwoCheckpointsInTurnLeaveTheSecondsPoint) {
  auto& s = engine->scene();
  auto* first = s.createObject("CP1")->addComponent<course::spawn>();
  auto* second = s.createObject("CP2")->addComponent<course::spawn>();
  auto* repos = s.createObject("CP3")->addComponent<course::spawn>();
  first->respawnPoint = &s.createObject("P1")->transform();
  second->respawnPoint = &s.createObject("P2")->transform();
  repos->respawnPoint = &s.createObject("P3")->transform();
  repos->isReposition = true;
  // A leftover value, set before the checkpoints' first frame, so the zero below shows that
  // starting them resets the static count.
  course::spawn::count = 5;
  frames(1);
  EXPECT_EQ(course::spawn::ins.get(), repos) << "the last checkpoint to start";
  EXPECT_EQ(course::spawn::count, 0);
  EXPECT_EQ(first->player.get(), bike.root);
  first->OnTriggerEnter(bike.collider);
  second->OnTriggerEnter(bike.collider);
  EXPECT_EQ(bike.control->spawn_point.get(), second->respawnPoint.get());
  // A reposition checkpoint fills reposition_point only; the spawn point left by the second
  // checkpoint must survive it.
  repos->OnTriggerEnter(bike.collider);
  EXPECT_EQ(bike.control->spawn_point.get(), second->respawnPoint.get());
  EXPECT_EQ(bike.control->reposition_point.get(), repos->respawnPoint.get());
}

TEST_F(TriggerTest, TrickyWritesEachMarkerOnceOnItsLevel) {
  auto* t = script<course::tricky>();
  const std::pair<int, const char*> cases[] = {{35, "eleven"}, {34, "twelve"}, {13, "thir"}};
  for (auto [level, key] : cases) {
    menu::mainmenu::lvl = level;
    t->OnTriggerEnter(bike.collider);
    EXPECT_EQ(prefs->getInt(key), 1) << key;
    // Replaces the 1 with 7, so a second write on re-entry would be noticed.
    prefs->setInt(key, 7);
    t->OnTriggerEnter(bike.collider);
    EXPECT_EQ(prefs->getInt(key), 7) << key << " is never rewritten";
  }
  menu::mainmenu::lvl = 12;
  t->OnTriggerEnter(bike.collider);
  for (const char* k : {"eleven", "twelve", "thir"}) EXPECT_EQ(prefs->getInt(k), 7);
}

TEST_F(TriggerTest, ConnectStartsAnimatorsByLevelAndCollider) {
  struct Case {
    int level;
    bool player;
    bool container, connection;
  };
  // The container starts only for the Player on levels 13 and 32. The connection starts in every
  // row but the Player on level 32, and for a stranger too.
  const Case cases[] = {{13, true, true, true},  {32, true, true, false}, {5, true, false, true},
                        {13, false, false, true}, {32, false, false, true}};
  for (auto& k : cases) {
    // Each pass adds another connect to the same volume, but only the new one is called and it has
    // its own pair of animators.
    auto* cn = script<course::connect>();
    auto* container = animated("Container");
    auto* connection = animated("Connection");
    cn->container = &container->gameObject();
    cn->connection = &connection->gameObject();
    menu::mainmenu::lvl = k.level;
    cn->OnTriggerEnter(k.player ? bike.collider : stranger);
    EXPECT_EQ(container->enabled(), k.container) << "level " << k.level << " player " << k.player;
    EXPECT_EQ(connection->enabled(), k.connection) << "level " << k.level << " player " << k.player;
  }
}

TEST_F(TriggerTest, BarrierStartsOnAnyCollider) {
  auto* barrier = animated("Barrier", "barrier");
  // The stranger is enough, as this script has no Player test. It is given no reference either;
  // the barrier is reached through its tag.
  script<course::collsion>()->OnTriggerEnter(stranger);
  EXPECT_TRUE(barrier->enabled());
}

TEST_F(TriggerTest, FenceOpens18SecondsAfterEachEntry) {
  auto* fence = animated("Fence");
  auto* f = script<course::openFence>();
  f->fence = &fence->gameObject();
  f->OnTriggerEnter(bike.collider);
  // 1.7 s is just before the 1.8 s opening, and the next wait brings the total to 1.9 s.
  seconds(1.7f);
  EXPECT_FALSE(fence->enabled());
  seconds(0.2f);
  EXPECT_TRUE(fence->enabled());
}

TEST_F(TriggerTest, HelicopterClimbsOnlyWhileEnabled) {
  auto* h = engine->scene().createObject("Heli")->addComponent<course::heli>();
  h->setEnabled(false);
  seconds(1.0f);
  EXPECT_EQ(h->transform().position().y, 0.0f);
  h->setEnabled(true);
  seconds(2.0f);
  // Two seconds enabled give a climb of 2, or one unit per second; the second spent disabled adds
  // nothing, and the tolerance absorbs frame rounding.
  EXPECT_NEAR(h->transform().position().y, 2.0f, 0.05f);
}

TEST_F(TriggerTest, VehiclesSwapWhichOneDrives) {
  auto* race = animated("Race", "race");
  auto* rev = animated("Reverse", "reverse");
  // Runs from the start, so RaceCar has to stop it as well as start the other one.
  rev->setEnabled(true);
  auto* rc = script<course::RaceCar>();
  rc->OnTriggerEnter(bike.collider);
  EXPECT_TRUE(race->enabled());
  EXPECT_FALSE(rev->enabled());
  script<course::ReverseCar>()->OnTriggerEnter(bike.collider);
  EXPECT_FALSE(race->enabled());
  EXPECT_TRUE(rev->enabled());
  // ReverseCar has just stopped this animator; without switching it on again, the off_race check
  // would pass even if the script did nothing.
  race->setEnabled(true);
  script<course::off_race>()->OnTriggerEnter(bike.collider);
  EXPECT_FALSE(race->enabled());
  auto* btn = animated("RaceButton");
  btn->setEnabled(true);
  rc->raceBtn = &btn->gameObject();
  // Called directly rather than through a trigger: it stops the animator on the object in raceBtn.
  rc->race_();
  EXPECT_FALSE(btn->enabled());
}

}  // namespace
