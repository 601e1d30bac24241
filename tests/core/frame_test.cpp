// SPDX-License-Identifier: MIT
// Frame order, physics step counts, delayed calls and resumable tasks.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"

using namespace sky;

namespace {

std::vector<std::string>* gLog = nullptr;

struct Recorder : Behaviour {
  std::string id = "r";
  int fixedSteps = 0;
  float lastFixedDelta = 0;
  int pinged = 0;
  void log(const std::string& what) {
    if (gLog) gLog->push_back(id + "." + what);
  }
  void Awake() override { log("Awake"); }
  void Start() override { log("Start"); }
  void Update() override { log("Update"); }
  void FixedUpdate() override {
    ++fixedSteps;
    lastFixedDelta = time().deltaTime;
    log("FixedUpdate");
  }
  void LateUpdate() override { log("LateUpdate"); }
  void ping() {
    ++pinged;
    log("ping");
  }
  Task steps() {
    log("task0");
    co_await WaitForSeconds{0};
    log("task1");
    co_await WaitForSeconds{0.5f};
    log("task2");
  }
  static void reflect(Reflect<Recorder>& r) {
    SKY_FIELD(r, id);
    r.op("ping", &Recorder::ping);
    r.op("steps", &Recorder::steps);
  }
};

struct FrameTest : ::testing::Test, skytest::EngineFixture {
  std::vector<std::string> log;
  void SetUp() override {
    types.add<Recorder>("Recorder");
    start();
    gLog = &log;
  }
  void TearDown() override { gLog = nullptr; }
  Recorder* make(const std::string& id) {
    GameObject* g = engine->scene().createObject(id);
    auto* r = g->addComponent<Recorder>();
    r->id = id;
    return r;
  }
};

TEST_F(FrameTest, OneFrameRunsItsMomentsInOrder) {
  std::vector<std::string> moments;
  engine->trace = [&](std::string_view m) { moments.emplace_back(m); };
  make("a");
  engine->frame(0.02f);  // exactly one physics step
  std::vector<std::string> expected = {"Start", "FixedUpdate", "Update", "LateUpdate", "Render", "OnGUI"};
  std::vector<std::string> seen;
  for (auto& m : moments)
    if (seen.empty() || seen.back() != m) seen.push_back(m);
  // Render is only traced; OnGUI only when a behaviour is live (it is), EndOfFrame last.
  ASSERT_GE(seen.size(), 6u);
  EXPECT_EQ(seen[0], "Start");
  EXPECT_EQ(seen[1], "FixedUpdate");
  EXPECT_EQ(seen[2], "Update");
  EXPECT_EQ(seen[3], "LateUpdate");
  EXPECT_EQ(seen[4], "Render");
  EXPECT_EQ(seen[5], "OnGUI");
  EXPECT_EQ(seen.back(), "EndOfFrame");
}

TEST_F(FrameTest, AwakeAtCreationStartBeforeFirstUpdate) {
  make("a");  // Awake runs inside addComponent, before the test names it
  EXPECT_EQ(log, (std::vector<std::string>{"r.Awake"}));
  engine->frame(0.01f);  // no physics step due yet
  EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(FrameTest, InactiveObjectsGetNoCallsUntilActivated) {
  GameObject* g = engine->scene().createObject("off");
  g->setActive(false);
  auto* r = g->addComponent<Recorder>();
  r->id = "off";
  frames(3);
  EXPECT_TRUE(log.empty());
  g->setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"off.Awake"}));  // named before it first woke
  engine->frame(0.01f);
  EXPECT_EQ(log.back(), "off.LateUpdate");
  r->setEnabled(false);
  log.clear();
  frames(2);
  EXPECT_TRUE(log.empty());
}

struct StepCase {
  float timeScale;
  float frameSeconds;
  int frames;
  long expectedSteps;
};

TEST_F(FrameTest, PhysicsStepsFollowScaledTime) {
  const StepCase cases[] = {
      {1.0f, 1.0f / 60, 60, 50},       // one second at 60 fps: 50 steps of 0.02 s
      {1.0f, 0.02f, 10, 10},           // one step per frame
      {1.0f, 1.0f, 1, 16},             // a 1 s hitch is cut to 1/3 s: 16 steps, remainder kept
      {0.5f, 1.0f / 60, 120, 50},      // half speed: half the steps
      {0.0001f, 1.0f / 60, 600, 0},    // nearly stopped: 10 s of frames give 0.001 s of game
  };
  for (const auto& c : cases) {
    start();
    Recorder* r = make("s");
    engine->time().timeScale = c.timeScale;
    long before = engine->physicsSteps();
    frames(c.frames, c.frameSeconds);
    EXPECT_EQ(engine->physicsSteps() - before, c.expectedSteps)
        << "scale " << c.timeScale << " dt " << c.frameSeconds << " frames " << c.frames;
    EXPECT_EQ(r->fixedSteps, c.expectedSteps);
    if (r->fixedSteps) {
      EXPECT_FLOAT_EQ(r->lastFixedDelta, 0.02f);
    }
  }
}

TEST_F(FrameTest, NearlyStoppedTimeStillStepsEventually) {
  make("s");
  engine->time().timeScale = 0.0001f;
  // 0.02 s of game at 0.0001 scale is 200 s of real time: 12000 frames at 60 fps.
  frames(11990);
  EXPECT_EQ(engine->physicsSteps(), 0);
  frames(20);
  EXPECT_EQ(engine->physicsSteps(), 1);
}

TEST_F(FrameTest, DelayedCallsRunOnGameTimeAndCanBeCancelled) {
  Recorder* r = make("d");
  frames(1);
  r->Invoke("ping", 1.0f);
  engine->time().timeScale = 0.5f;
  seconds(1.9f);
  EXPECT_EQ(r->pinged, 0);  // 0.95 s of game time
  seconds(0.2f);
  EXPECT_EQ(r->pinged, 1);

  r->InvokeRepeating("ping", 0.1f, 0.25f);
  engine->time().timeScale = 1.0f;
  seconds(1.0f);
  EXPECT_EQ(r->pinged, 1 + 4);  // at 0.1, 0.35, 0.6, 0.85
  EXPECT_TRUE(r->IsInvoking("ping"));
  r->CancelInvoke("ping");
  seconds(1.0f);
  EXPECT_EQ(r->pinged, 5);
  EXPECT_FALSE(r->IsInvoking("ping"));
}

TEST_F(FrameTest, DelayedCallOnADestroyedBehaviourIsSkipped) {
  Recorder* r = make("gone");
  Recorder* kept = make("kept");
  frames(1);
  r->Invoke("ping", 0.1f);
  kept->Invoke("ping", 0.1f);
  engine->destroy(&r->gameObject());
  seconds(0.5f);  // a call that reached the freed object would crash or log "gone.ping"
  EXPECT_EQ(std::count(log.begin(), log.end(), "gone.ping"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "kept.ping"), 1);  // the calls did run
}

TEST_F(FrameTest, TasksResumeInOrderAndZeroWaitMeansNextFrame) {
  Recorder* a = make("a");
  Recorder* b = make("b");
  frames(1);
  log.clear();
  a->StartCoroutine("steps");
  b->StartCoroutine("steps");
  EXPECT_EQ(log, (std::vector<std::string>{"a.task0", "b.task0"}));  // run at once up to the first wait
  log.clear();
  engine->frame(0.01f);
  std::vector<std::string> tasks;
  for (auto& l : log)
    if (l.find("task") != std::string::npos) tasks.push_back(l);
  EXPECT_EQ(tasks, (std::vector<std::string>{"a.task1", "b.task1"}));
  log.clear();
  seconds(0.45f);
  for (auto& l : log) EXPECT_EQ(l.find("task2"), std::string::npos);
  seconds(0.1f);
  EXPECT_NE(std::find(log.begin(), log.end(), "a.task2"), log.end());
}

TEST_F(FrameTest, TaskEndsWithItsBehaviour) {
  Recorder* a = make("a");
  frames(1);
  a->StartCoroutine("steps");
  engine->destroy(&a->gameObject());
  frames(1);
  log.clear();
  seconds(1.0f);
  EXPECT_TRUE(log.empty());
}

TEST_F(FrameTest, LowTimeScaleStretchesTimedWaits) {
  Recorder* a = make("a");
  frames(1);
  a->StartCoroutine("steps");
  frames(1);  // task1
  log.clear();
  engine->time().timeScale = 0.0001f;
  seconds(5.0f);
  for (auto& l : log) EXPECT_EQ(l.find("task2"), std::string::npos);
}

}  // namespace
