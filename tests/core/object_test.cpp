// SPDX-License-Identifier: MIT
// Hierarchy, copies with reference remapping, destruction and null references,
// survival across scene loads.
#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

#include "fixture.h"
#include "platform/math/rotation.h"

using namespace sky;

namespace {

// Has one reference of each shape that a copy must handle: to an object, to a component, in a
// list, to itself, and one registered as state. Only members named in reflect are known to the
// type registry.
struct Holder : Behaviour {
  Ref<GameObject> inside;
  Ref<GameObject> outside;
  Ref<Transform> point;
  std::vector<Ref<GameObject>> list;
  Ref<Holder> self;
  Ref<GameObject> found;  // live state: not set by content, still remapped in a copy
  static inline Ref<Holder> ins;  // a static instance, as game classes keep
  int destroyed = 0;
  // The last Holder to wake takes over ins, which lets a test see whether a copy has woken.
  void Awake() override { ins.reset(this); }
  static void reflect(Reflect<Holder>& r) {
    SKY_FIELD(r, inside);
    SKY_FIELD(r, outside);
    SKY_FIELD(r, point);
    SKY_FIELD(r, list);
    SKY_FIELD(r, self);
    SKY_STATE(r, found);
  }
};

// gtest builds a new fixture, and so a new engine, for each test. Holder::ins is static and
// outlives them, so a test should wake its own Holder before reading it.
struct ObjectTest : ::testing::Test, skytest::EngineFixture {
  void SetUp() override {
    types.add<Holder>("Holder");
    start();
  }
};

// Compares by distance, so the 1e-4 limit covers the error of all three components together.
void expectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << glm::to_string(a) << " vs " << glm::to_string(b);
}

TEST_F(ObjectTest, WorldAndLocalTransformsFollowTheParent) {
  Scene& s = engine->scene();
  GameObject* parent = s.createObject("p");
  GameObject* child = s.createObject("c", parent);
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setRotation(euler(0, 90, 0));
  // The parent's quarter turn about y takes local +z to world +x, so one unit forward lands at 10
  // + 1 = 11.
  child->transform().setLocalPosition({0, 0, 1});
  expectNear(child->transform().position(), {11, 0, 0});  // parent's forward is +x
  expectNear(child->transform().forward(), {1, 0, 0});
  // The new world position is 5 straight above the parent. That offset lies on the axis of the
  // turn, so the local position is the same (0, 5, 0).
  child->transform().setPosition({10, 5, 0});
  expectNear(child->transform().localPosition(), {0, 5, 0});
  // The point is 3 along world +z from the parent. The turn took local +x to world -z, so undoing
  // it gives -3 on x.
  expectNear(parent->transform().inverseTransformPoint({10, 0, 3}), {-3, 0, 0});
  // Leaving the parent keeps the world position; the local one is recomputed to match.
  child->transform().setParent(nullptr);
  expectNear(child->transform().position(), {10, 5, 0});
  EXPECT_EQ(parent->transform().childCount(), 0);
}

TEST_F(ObjectTest, FindByTagNameTypeSkipsInactive) {
  Scene& s = engine->scene();
  GameObject* a = s.createObject("a");
  a->tag = "Player";
  GameObject* b = s.createObject("b", a);
  b->addComponent<Holder>();
  EXPECT_EQ(engine->findWithTag("Player"), a);
  EXPECT_EQ(engine->find("a/b"), b);
  EXPECT_EQ(engine->findObjectOfType<Holder>(), b->getComponent<Holder>());
  // Only a is switched off, but b must vanish from the searches too, since an object under an
  // inactive parent is inactive.
  a->setActive(false);
  EXPECT_EQ(engine->findWithTag("Player"), nullptr);
  EXPECT_EQ(engine->find("b"), nullptr);
  EXPECT_EQ(engine->findObjectOfType<Holder>(), nullptr);
  EXPECT_EQ(s.findPath("a/b"), b);  // paths reach inactive objects (scripts need them)
}

TEST_F(ObjectTest, CopyRemapsReferencesInsideAndKeepsOutside) {
  Scene& s = engine->scene();
  GameObject* external = s.createObject("external");
  GameObject* root = s.createObject("root");
  root->transform().setPosition({1, 2, 3});
  GameObject* arm = s.createObject("arm", root);
  GameObject* hand = s.createObject("hand", arm);
  auto* h = root->addComponent<Holder>();
  h->inside.reset(hand);
  h->outside.reset(external);
  h->point.reset(&arm->transform());
  h->list = {Ref<GameObject>(arm), Ref<GameObject>(external)};
  h->self.reset(h);
  h->found.reset(arm);

  // glm::quat takes w first, so this is no rotation. The copy is placed at the given position, not
  // at the root's (1, 2, 3).
  GameObject* copy = engine->instantiate(*root, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  auto* c = copy->getComponent<Holder>();
  ASSERT_NE(c, nullptr);
  GameObject* copyArm = copy->findChild("arm");
  GameObject* copyHand = copy->findChild("arm/hand");
  ASSERT_TRUE(copyArm && copyHand);
  // Makes sure the lookup found the copied hand; otherwise the checks below could pass on
  // references that still point into the original.
  EXPECT_NE(copyHand, hand);
  EXPECT_EQ(c->inside.get(), copyHand);
  EXPECT_EQ(c->outside.get(), external);
  EXPECT_EQ(c->point.get(), &copyArm->transform());
  EXPECT_EQ(c->list[0].get(), copyArm);
  EXPECT_EQ(c->list[1].get(), external);
  EXPECT_EQ(c->self.get(), c);
  EXPECT_EQ(c->found.get(), copyArm);
  expectNear(copy->transform().position(), {5, 0, 0});
  // ins held h since addComponent woke the original, so it can equal c only if Awake ran on the
  // copy.
  EXPECT_EQ(Holder::ins.get(), c);  // the copy woke
}

TEST_F(ObjectTest, DestroyTakesEffectAtFrameEndAndNullsReferences) {
  Scene& s = engine->scene();
  GameObject* g = s.createObject("victim");
  GameObject* kid = s.createObject("kid", g);
  auto* h = g->addComponent<Holder>();
  // These cover the object, its child, a behaviour and the child's transform, because destroying g
  // takes everything below it too. After the frame the raw pointers g, kid and h dangle, and only
  // the Refs may be read.
  Ref<GameObject> toObject(g), toKid(kid);
  Ref<Holder> toBehaviour(h);
  Ref<Transform> toTransform(&kid->transform());
  engine->destroy(g);
  EXPECT_TRUE(toObject);  // still there for the rest of the frame
  frames(1);
  EXPECT_FALSE(toObject);
  EXPECT_FALSE(toKid);
  EXPECT_FALSE(toBehaviour);
  EXPECT_FALSE(toTransform);
  EXPECT_FALSE(Holder::ins);  // a static instance reads null once its object is gone
  EXPECT_EQ(s.findPath("victim"), nullptr);
}

TEST_F(ObjectTest, OnlyMarkedObjectsSurviveASceneLoad) {
  GameObject* keep = engine->scene().createObject("keep");
  auto* h = keep->addComponent<Holder>();
  GameObject* drop = engine->scene().createObject("drop");
  Ref<GameObject> keepRef(keep), dropRef(drop);
  engine->dontDestroyOnLoad(*keep);
  frames(1);
  h->Invoke("nothing", 100.0f);  // pending calls travel too (an unknown name only logs)
  // The callback fills the new scene and returns true to accept it. Kept objects move across as
  // they are, which is why h can still be used after the load.
  ASSERT_TRUE(engine->loadSceneNow(1, [](Scene& s, std::string&) {
    s.createObject("fresh");
    return true;
  }));
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(dropRef);
  EXPECT_EQ(engine->loadedSceneIndex(), 1);
  EXPECT_NE(engine->find("keep"), nullptr);
  EXPECT_NE(engine->find("fresh"), nullptr);
  EXPECT_TRUE(h->IsInvoking("nothing"));
}

TEST_F(ObjectTest, FailedSceneBuildKeepsTheOldScene) {
  engine->scene().createObject("old");
  std::string err;
  // The callback has already added an object when it fails. That half-built scene must be dropped
  // whole, the old one must stay current, and the callback's message must reach the caller's err.
  EXPECT_FALSE(engine->loadSceneNow(
      1,
      [](Scene& s, std::string& e) {
        s.createObject("half");
        e = "broken on purpose";
        return false;
      },
      &err));
  EXPECT_EQ(err, "broken on purpose");
  EXPECT_NE(engine->find("old"), nullptr);
  EXPECT_EQ(engine->find("half"), nullptr);
}

}  // namespace

namespace {

// Moves its own object out of the loading scene from Awake, before its Start has run. The pending
// Start must follow the object to the persistent scene.
struct Keeper : Behaviour {
  bool started = false;
  void Awake() override { engine().dontDestroyOnLoad(gameObject()); }
  void Start() override { started = true; }
};

TEST(SceneLoad, AnObjectMovedToThePersistentSceneInAwakeStillStarts) {
  skytest::EngineFixture f;
  f.types.add<Keeper>("Keeper");
  f.start();
  Keeper* k = nullptr;
  ASSERT_TRUE(f.engine->loadSceneNow(1, [&](Scene& s, std::string&) {
    // Awake runs inside addComponent, so the object changes scene while the builder is still
    // working on it.
    k = s.createObject("keeper")->addComponent<Keeper>();
    return true;
  }));
  f.frames(1);
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->started);
  EXPECT_EQ(&k->scene(), &f.engine->persistent());
}

// Loading a scene now from Update would free the scene (and the calling behaviour) while the
// frame still walks it: the engine refuses, loads at the frame's end instead, and asserts.
struct LoadsNow : Behaviour {
  // Static, because the behaviour is gone with its scene by the time the test reads the results.
  static inline std::string error;
  static inline std::string nameAfterCall;
  void Update() override {
    // The comma expression drops the pointer from createObject and returns true, so the build
    // counts as a success.
    engine().loadSceneNow(5, [](Scene& s, std::string&) { return s.createObject("next"), true; }, &error);
    nameAfterCall = gameObject().name;  // the caller's own object must still be there
  }
};

TEST(SceneLoad, LoadNowDuringAFrameWaitsForTheFrameEnd) {
  skytest::EngineFixture f;
  f.types.add<LoadsNow>("LoadsNow");
  f.start();
  f.engine->scene().createObject("caller")->addComponent<LoadsNow>();
  LoadsNow::error.clear();
  LoadsNow::nameAfterCall.clear();
  // Where asserts are on, gtest runs the frame in a child process that must die with this message,
  // so the engine here never steps. With NDEBUG the frame runs in this process, and only then can
  // the checks below see its results.
  EXPECT_DEBUG_DEATH(f.frames(1), "loadSceneNow called during a frame");
#ifdef NDEBUG
  EXPECT_NE(LoadsNow::error.find("scene 5 loads at the end of this frame"), std::string::npos) << LoadsNow::error;
  EXPECT_EQ(LoadsNow::nameAfterCall, "caller");
  EXPECT_EQ(f.engine->loadedSceneIndex(), 5);
  EXPECT_NE(f.engine->find("next"), nullptr);
  EXPECT_EQ(f.engine->find("caller"), nullptr);
#endif
}

}  // namespace
