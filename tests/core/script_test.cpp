// The script runner: parse errors, run-time failures naming their line, and a
// whole headless run of the game binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fixture.h"
#include "platform/app/script.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/widgets.h"

using namespace sky;

namespace {

TEST(ScriptParse, RejectsBadLinesWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"frames 2\njump 3\n", "s.txt:2: unknown command \"jump\""},
      {"wait\n", "s.txt:1: \"wait\" takes 1 argument(s)"},
      {"\n# note\nwait soon\n", "s.txt:3: \"wait\" needs a non-negative number, not \"soon\""},
      {"frames 1.5\n", "s.txt:1: \"frames\" needs a whole number"},
      {"key press Up\n", "s.txt:1: \"key\" takes down, up or tap, not \"press\""},
      {"expect-pref float lvls 1\n", "s.txt:1: \"expect-pref\" takes int or string"},
      {"quit now\n", "s.txt:1: \"quit\" takes 0 argument(s)"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(parseScript(c.text, "s.txt", err).has_value()) << c.text;
    EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err;
  }
  std::string err;
  auto ok = parseScript("expect-text Canvas/Label LEVEL : 7\nexpect-pref string audio1 off\n", "s.txt", err);
  ASSERT_TRUE(ok.has_value()) << err;
  EXPECT_EQ((*ok)[0].rest, "LEVEL : 7");
  EXPECT_EQ((*ok)[1].rest, "off");
}

struct ScriptRun : ::testing::Test, skytest::EngineFixture {
  void SetUp() override {
    start();
    GameObject* canvas = engine->scene().createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* label = engine->scene().createObject("Label", canvas);
    label->addComponent<Text>()->text = "LEVEL : 7";
    GameObject* hidden = engine->scene().createObject("Hidden", canvas);
    hidden->setActive(false);
    prefs->setInt("lvls", 3);
  }
  std::string run(const std::string& text, int maxFrames = 100) {
    std::string err;
    auto cmds = parseScript(text, "s.txt", err);
    if (!cmds) return err;
    ScriptRunner runner(std::move(*cmds), "s.txt", true);
    for (int i = 0; i < maxFrames; ++i) {
      auto st = runner.beforeFrame(*engine, 1.0f / 60);
      if (st == ScriptRunner::Status::Failed) return runner.error();
      if (st == ScriptRunner::Status::Finished) return "";
      engine->frame(1.0f / 60);
    }
    return "did not finish";
  }
};

TEST_F(ScriptRun, FailuresNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"frames 1\nclick Canvas/Nothing\n", "s.txt:2: click: no object at \"Canvas/Nothing\""},
      {"click Canvas/Label\n", "s.txt:1: click: \"Canvas/Label\" is not an active, interactable button"},
      {"expect-active Canvas/Hidden\n", "s.txt:1: expect-active: \"Canvas/Hidden\" is inactive"},
      {"expect-inactive Canvas/Label\n", "s.txt:1: expect-inactive: \"Canvas/Label\" is active"},
      {"expect-text Canvas/Label LEVEL : 8\n", "text is \"LEVEL : 7\", expected \"LEVEL : 8\""},
      {"expect-pref int lvls 4\n", "s.txt:1: expect-pref: \"lvls\" is 3, expected 4"},
      {"expect-pref int coins 0\n", "no stored key \"coins\""},
      {"screenshot a.png\n", "no drawing in this run (headless)"},
  };
  for (const auto& c : cases) {
    std::string err = run(c.text);
    EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err;
  }
  EXPECT_EQ(run("expect-text Canvas/Label LEVEL : 7\nexpect-pref int lvls 3\nexpect-inactive Canvas/Hidden\n"), "");
}

TEST_F(ScriptRun, WaitCountsSixtyFramesASecondHeadless) {
  long before = engine->time().frameCount;
  EXPECT_EQ(run("wait 0.5\nquit\nframes 100\n"), "");
  EXPECT_EQ(engine->time().frameCount - before, 30);
}

TEST_F(ScriptRun, WaitActiveWaitsForTheObjectOrFailsInTime) {
  GameObject* hidden = engine->scene().findPath("Canvas/Hidden");
  struct Shower : Behaviour {
    Ref<GameObject> target;
    int frames = 0;
    void Update() override {
      if (++frames == 20) target->setActive(true);
    }
  };
  auto* s = engine->scene().createObject("shower")->addComponent<Shower>();
  s->target.reset(hidden);
  long before = engine->time().frameCount;
  EXPECT_EQ(run("wait-active Canvas/Hidden 1\nquit\n"), "");
  EXPECT_GE(engine->time().frameCount - before, 20);
  EXPECT_LE(engine->time().frameCount - before, 22);
  hidden->setActive(false);
  s->setEnabled(false);
  std::string err = run("wait-active Canvas/Hidden 0.5\n");
  EXPECT_NE(err.find("s.txt:1: wait-active: \"Canvas/Hidden\" did not become active within 0.5 s"), std::string::npos) << err;
}

TEST_F(ScriptRun, KeyTapIsDownForOneFrame) {
  std::string err;
  auto cmds = parseScript("key tap Space\nframes 2\n", "s.txt", err);
  ScriptRunner runner(std::move(*cmds), "s.txt", true);
  runner.beforeFrame(*engine, 1.0f / 60);
  EXPECT_TRUE(engine->input().getKeyDown("Space"));
  engine->frame(1.0f / 60);
  runner.beforeFrame(*engine, 1.0f / 60);
  EXPECT_FALSE(engine->input().getKey("Space"));
}

// The game binary, headless, on its own content: the splash's delayed call
// opens the menu, a click on the bound sound button writes the store, and the
// dump shows it.
TEST(GameBinary, HeadlessScriptClicksWaitsAndDumpsTheStore) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("sky-run-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "run.txt") << "# splash hands over after 3 s of game time\n"
                                    "wait 3.1\n"
                                    "expect-active Canvas/Sound/SoundOn\n"
                                    "click Canvas/Sound/SoundOn\n"
                                    "expect-active Canvas/Sound/SoundOff\n"
                                    "dump-prefs "
                                 << (dir / "prefs.json").string() << "\n";
  std::string cmd = std::string(SKY_BINARY) + " --headless --data-dir " + (dir / "data").string() + " --script " +
                    (dir / "run.txt").string() + " > " + (dir / "out.txt").string() + " 2>&1";
  int rc = std::system(cmd.c_str());
  std::ifstream outText(dir / "out.txt");
  std::stringstream out;
  out << outText.rdbuf();
  ASSERT_EQ(rc, 0) << out.str();
  std::ifstream dump(dir / "prefs.json");
  auto j = nlohmann::json::parse(dump);
  // The click's write, next to what the menu's first start stored; integers dump as
  // numbers and strings as strings.
  EXPECT_EQ(j["audio1"], "off");
  EXPECT_EQ(j["totalscore"], 400);
  EXPECT_EQ(j["firstTime"], 1);
  for (auto it = j.begin(); it != j.end(); ++it)
    EXPECT_TRUE(it.value().is_number_integer() || it.value().is_string()) << it.key();

  // A failing script stops with its line and a non-zero exit.
  std::ofstream(dir / "bad.txt") << "frames 1\nclick Canvas/Nope\n";
  cmd = std::string(SKY_BINARY) + " --headless --data-dir " + (dir / "data").string() + " --script " +
        (dir / "bad.txt").string() + " > " + (dir / "out2.txt").string() + " 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  std::ifstream out2(dir / "out2.txt");
  std::stringstream o2;
  o2 << out2.rdbuf();
  EXPECT_NE(o2.str().find("bad.txt:2: click: no object at \"Canvas/Nope\""), std::string::npos) << o2.str();
  fs::remove_all(dir);
}

}  // namespace
