// SPDX-License-Identifier: MIT
// The Animator and its system: poses, playback modes, events, parameters, IK pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "anim_fixture.h"
#include "platform/core/content.h"
#include "platform/ui/widgets.h"

namespace {

using animtest::AnimFixture;
using animtest::Probe;

// Steps an engine frame by frame and checks what animators do to their objects. Most tests start
// the fixture, register a clip from JSON, attach an animator through animated(), advance with
// frames(n) and compare the pose with the value worked out from the clip's keys. A frame is 1/60
// s, so 60 frames are one second of clip time at normal speed. The last tests cover parameters and
// copies, a missing clip, and the content checker's view of clip files.
constexpr float kFrame = 1.0f / 60.0f;

struct Animated {
  sky::GameObject* object;
  sky::Animator* animator;
};

// Sets the clip and the enabled state before any frame runs, so the first frame already sees the
// final setup.
Animated animated(sky::Engine& e, const std::string& clip, bool enabled = true) {
  sky::GameObject* g = e.scene().createObject("Mover");
  auto* a = g->addComponent<sky::Animator>();
  a->clip = clip;
  a->setEnabled(enabled);
  return {g, a};
}

// Rises 4 units in 2 seconds, that is 2 units per second: y is 2 after 60 frames and 2/60 after a
// single one.
const char* kRise = R"({"length": 2, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [2, [0, 4, 0]]]}]})";

TEST(Animator, MovesItsObjectAlongTheClip) {
  AnimFixture f;
  auto& e = f.start();
  f.clip("rise", kRise);
  auto m = animated(e, "rise");
  f.frames(60);
  EXPECT_NEAR(m.object->transform().localPosition().y, 2.0f, 1e-3);
  // 180 frames in total make 3 s, past the 2 s clip, so the last key is held and the animator
  // reports finished.
  f.frames(120);
  EXPECT_NEAR(m.object->transform().localPosition().y, 4.0f, 1e-5);
  EXPECT_TRUE(m.animator->finished());
}

TEST(Animator, LoopingClipWrapsAndFiresItsEventEveryLap) {
  AnimFixture f;
  auto& e = f.start();
  f.clip("lap", R"({"length": 1, "loop": true,
      "curves": [{"property": "scale", "keys": [[0, [1, 1, 1]], [1, [3, 3, 3]]]}],
      "events": [{"time": 0.5, "type": "Probe", "op": "ping"}]})");
  auto m = animated(e, "lap");
  auto* probe = m.object->addComponent<Probe>();
  // 151 frames are about 2.517 s, which wraps to 0.517 s into the third lap. Scale is then 1 + 2 x
  // 0.517, about 2.033, and the event at 0.5 s has been crossed once in each of three laps.
  f.frames(151);  // just past 2.5 laps
  EXPECT_NEAR(m.animator->playbackTime(), 0.5f + kFrame, 1e-3);
  EXPECT_NEAR(m.object->transform().localScale().x, 2.0f + 2.0f * kFrame, 1e-3);
  EXPECT_EQ(probe->calls, 3);
  EXPECT_FALSE(m.animator->finished());
}

TEST(Animator, EventsFireOnceAtTheirTimeWithTheirArgument) {
  struct Case {
    float eventTime;
    int framesBefore;  // frames that must pass without the event
  };
  // The first frame ends at 1/60 s, so the event at 0.5 s is due around frame 30: 29 frames must
  // not reach it and 31 must have passed it. The outer cases cover an event at the very start and
  // one exactly at the clip's end. Two frames are run rather than one, which leaves room for
  // rounding in the summed time.
  const Case cases[] = {{0.0f, 0}, {0.5f, 29}, {1.0f, 59}};
  for (auto& c : cases) {
    AnimFixture f;
    auto& e = f.start();
    f.clip("once", R"({"length": 1, "events": [{"time": )" + std::to_string(c.eventTime) +
                       R"(, "type": "Probe", "op": "add", "arg": 7}]})");
    auto m = animated(e, "once");
    auto* probe = m.object->addComponent<Probe>();
    f.frames(c.framesBefore);
    EXPECT_EQ(probe->sum, 0) << "event at " << c.eventTime;
    f.frames(2);
    EXPECT_EQ(probe->sum, 7) << "event at " << c.eventTime;
    f.frames(120);
    EXPECT_EQ(probe->sum, 7) << "a one-shot clip fires each event once";
  }
}

TEST(Animator, DisablingStopsTheClipAndEnablingStartsItAgain) {
  AnimFixture f;
  auto& e = f.start();
  f.clip("rise", kRise);
  auto m = animated(e, "rise");
  f.frames(30);
  float y = m.object->transform().localPosition().y;
  m.animator->setEnabled(false);
  f.frames(30);
  // The pose stays where the clip left it; disabling does not reset the object.
  EXPECT_EQ(m.object->transform().localPosition().y, y);
  m.animator->setEnabled(true);
  f.frames(1);
  // One frame after enabling, y is 2/60, about 0.033, not the roughly 1.0 reached before: playback
  // restarts at zero instead of resuming.
  EXPECT_NEAR(m.object->transform().localPosition().y, 2.0f * kFrame, 1e-4);
}

TEST(Animator, StartsDisabledUntilEnabled) {
  AnimFixture f;
  auto& e = f.start();
  f.clip("rise", kRise);
  auto m = animated(e, "rise", false);
  f.frames(60);
  EXPECT_EQ(m.object->transform().localPosition(), glm::vec3(0));
  m.animator->setEnabled(true);
  // The 60 disabled frames add no clip time, so one second after enabling y is 2 rather than 4.
  f.frames(60);
  EXPECT_NEAR(m.object->transform().localPosition().y, 2.0f, 1e-3);
}

TEST(Animator, DrivesANamedChildsRotationAndUiValues) {
  AnimFixture f;
  auto& e = f.start();
  // Paths are relative to the animator's object, with a slash for each level down. The children
  // are created after the animator but before the first frame.
  f.clip("ui", R"({"length": 1, "curves": [
      {"path": "Ring", "property": "fillAmount", "keys": [[0, 1], [1, 0]]},
      {"path": "Ring/Label", "property": "alpha", "keys": [[0, 1], [1, 0.5]]},
      {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]})");
  auto m = animated(e, "ui");
  auto* ring = e.scene().createObject("Ring", m.object);
  auto* img = ring->addComponent<sky::Image>();
  auto* label = e.scene().createObject("Label", ring)->addComponent<sky::Text>();
  auto* arm = e.scene().createObject("Arm", m.object);
  f.frames(30);
  // Halfway through the clip the fill goes 1 to 0.5, the alpha 1 to 0.75 and the arm turns to 45
  // of its 90 degrees.
  EXPECT_NEAR(img->fillAmount, 0.5f, 1e-3);
  EXPECT_NEAR(label->color.a, 0.75f, 1e-3);
  EXPECT_NEAR(arm->transform().localEulerAngles().y, 45.0f, 0.1f);
}

TEST(Animator, UnscaledClipsRunWhileTheGameIsNearlyStopped) {
  AnimFixture f;
  auto& e = f.start();
  f.clip("rise", kRise);
  auto scaled = animated(e, "rise");
  auto real = animated(e, "rise");
  real.animator->unscaledTime = true;
  // At this scale one real second advances the scaled clip by 0.0001 s, a rise of about 0.0002,
  // while the unscaled one reaches 2.
  e.time().timeScale = 0.0001f;
  f.frames(60);
  EXPECT_NEAR(real.object->transform().localPosition().y, 2.0f, 1e-3);
  EXPECT_LT(scaled.object->transform().localPosition().y, 0.001f);
}

TEST(Animator, IkPassFollowsEachEvaluationOnItsObjectsBehaviours) {
  AnimFixture f;
  auto& e = f.start();
  f.clip("rise", kRise);
  auto m = animated(e, "rise");
  auto* probe = m.object->addComponent<Probe>();
  auto* bystander = e.scene().createObject("Other")->addComponent<Probe>();
  int solved = 0;
  // The solver sees the weight that Probe set in OnAnimatorIK, so it has to run after the
  // behaviours' IK callbacks. Probe asks for 2.0 and 1.0 is read back.
  m.animator->solveIK = [&](sky::Animator& a) {
    ++solved;
    EXPECT_EQ(a.getIKPositionWeight(sky::AvatarIKGoal::LeftHand), 1.0f);  // clamped
  };
  f.frames(5);
  // Five entries of layer 0: one IK pass per frame.
  EXPECT_EQ(probe->ikLayers, std::vector<int>(5, 0));
  EXPECT_EQ(probe->ikSeenPositionX, std::vector<float>(5, 1.5f));
  EXPECT_EQ(solved, 5);
  EXPECT_TRUE(bystander->ikLayers.empty());
  m.animator->setEnabled(false);
  f.frames(5);
  EXPECT_EQ(probe->ikLayers.size(), 5u);
}

TEST(Animator, ParametersReadBackByNameAndDefaultToZero) {
  sky::Animator a;
  a.setFloat("speed", 12.5f);
  a.setFloat("speed", 20.0f);
  a.setBool("grounded", true);
  EXPECT_EQ(a.getFloat("speed"), 20.0f);
  EXPECT_TRUE(a.getBool("grounded"));
  EXPECT_EQ(a.getFloat("right"), 0.0f);
  EXPECT_FALSE(a.getBool("crash"));
  // The copy carries the parameter values along with it.
  sky::Animator copy(a);
  EXPECT_EQ(copy.getFloat("speed"), 20.0f);
}

TEST(Animator, ACopyAnimatesItsOwnChildren) {
  AnimFixture f;
  auto& e = f.start();
  f.clip("child", R"({"length": 1, "curves": [{"path": "Door", "property": "position", "keys": [[0, [0, 0, 0]], [1, [5, 0, 0]]]}]})");
  auto m = animated(e, "child");
  auto* door = e.scene().createObject("Door", m.object);
  f.frames(60);
  // Copied once the original has finished with its Door at x = 5. The copy plays from the start on
  // its own Door, reaching 2.5 after 30 frames, while the original's Door must not move. The 0.1
  // tolerance allows for one frame of travel, about 0.083.
  sky::GameObject* copy = e.instantiate(*m.object);
  f.frames(30);
  EXPECT_NEAR(door->transform().localPosition().x, 5.0f, 1e-4);
  EXPECT_NEAR(copy->findChild("Door")->transform().localPosition().x, 2.5f, 0.1f);
}

TEST(Animator, AMissingClipPlaysNothing) {
  AnimFixture f;
  auto& e = f.start();
  auto m = animated(e, "not_there");
  m.object->transform().setLocalPosition({1, 2, 3});
  f.frames(10);
  EXPECT_EQ(m.object->transform().localPosition(), glm::vec3(1, 2, 3));
}

TEST(Animator, CheckContentReportsBadClipFiles) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("anim_check_" + std::to_string(::getpid()));
  fs::create_directories(root / "clips");
  std::ofstream(root / "clips" / "good.json") << R"({"length": 1})";
  std::ofstream(root / "clips" / "bad.json") << R"({"length": 0})";
  std::ofstream(root / "scenes.json") << R"({"scenes": []})";
  AnimFixture f;
  f.engine = std::make_unique<sky::Engine>(f.types, *f.prefs);
  sky::ContentLibrary content(*f.engine, root);
  f.engine->setContent(&content);
  sky::installAnimation(*f.engine);
  auto problems = content.checkAll();
  // Removed before the assertions, since a failing ASSERT returns at once and would leave the
  // folder behind.
  fs::remove_all(root);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("clips/bad.json"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("\"length\" must be a number of seconds above 0"), std::string::npos) << problems[0];
}

TEST(Animator, GameClipsAreValid) {
  AnimFixture f;
  f.engine = std::make_unique<sky::Engine>(f.types, *f.prefs);
  sky::ContentLibrary content(*f.engine, SKY_TEST_CONTENT_DIR);
  sky::ClipLibrary clips(&content, nullptr);  // event types belong to the game; checked by test_game
  // Comparing whole lists makes a failure print the messages themselves.
  EXPECT_EQ(clips.checkAll(), std::vector<std::string>{});
}

}  // namespace
