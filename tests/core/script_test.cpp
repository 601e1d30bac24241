// SPDX-License-Identifier: MIT
// The script runner: parse errors, run-time failures naming their line, and a
// whole headless run of the game binary.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>
#include <cstdio>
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

// Script text is followed here through its stages: parsing, which gives a command list or an error
// with file and line; a ScriptRunner stepped by hand against an in-process engine; and the game
// binary as a child process, judged by exit status, captured output and the files it leaves. The
// runner gets its turn before each engine frame and reports whether it failed, finished or wants
// that frame. Expected errors are matched as substrings, so a case may give just the part of the
// message it cares about.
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
  // The last argument is the remainder of the line with its inner spaces kept, so label text needs
  // no quoting. In the next command the type and key are split off first, leaving "off".
  EXPECT_EQ((*ok)[0].rest, "LEVEL : 7");
  EXPECT_EQ((*ok)[1].rest, "off");
}

// Numbers are read once, strictly: what used to run 3 frames for "3e2", abort on 2^63 or wait
// nothing for 1e300 is refused when the script is read.
TEST(ScriptParse, NumbersAndKeyNamesAreStrict) {
  // Several of these would pass a lenient number parser: "2s" has a valid prefix, and inf and nan
  // are accepted by strtod. 9223372036854775808 is one more than a signed 64-bit integer holds.
  // For seconds, 1000001 is refused here while 1000000 is accepted in the script below.
  const std::pair<const char*, const char*> refused[] = {
      {"frames 3e2\n", "\"frames\" needs a whole number"},
      {"frames 9223372036854775808\n", "\"frames\" needs a whole number"},
      {"frames 60000001\n", "\"frames\" needs a whole number"},
      {"frames -1\n", "\"frames\" needs a whole number"},
      {"frames 0x10\n", "\"frames\" needs a whole number"},
      {"wait 1e300\n", "\"wait\" needs a non-negative number, not \"1e300\""},
      {"wait 1000001\n", "\"wait\" needs a non-negative number"},
      {"wait inf\n", "\"wait\" needs a non-negative number"},
      {"wait 2s\n", "\"wait\" needs a non-negative number"},
      {"wait-active Canvas nan\n", "\"wait-active\" needs a non-negative number of seconds"},
      {"key tap Spcae\n", "s.txt:1: unknown key \"Spcae\""},
      {"key down F13\n", "unknown key \"F13\""},
  };
  for (const auto& [text, error] : refused) {
    std::string err;
    EXPECT_FALSE(parseScript(text, "s.txt", err).has_value()) << text;
    EXPECT_NE(err.find(error), std::string::npos) << text << " gave: " << err;
  }
  std::string err;
  auto ok = parseScript("frames 300\nwait 0.25\nwait-active A 1000000\nkey tap F12\nkey down LeftShift\n", "s.txt", err);
  ASSERT_TRUE(ok.has_value()) << err;
  EXPECT_EQ((*ok)[0].frames, 300);
  // 0.25 and 1e6 are exact in binary floating point, so plain equality is enough here.
  EXPECT_EQ((*ok)[1].seconds, 0.25);
  EXPECT_EQ((*ok)[2].seconds, 1e6);
}

struct ScriptFiles : ::testing::Test {
  // The process id keeps parallel runs apart and the test name keeps tests within one process
  // apart. The name can be read this early because the framework sets the current test before it
  // constructs the fixture.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("sky-script-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  // Runs after a failed ASSERT as well, so a test that stops early still leaves no directory
  // behind.
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(ScriptFiles, OnlyRegularFilesOfSaneSizeAreRead) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // One byte over the limit makes this the smallest file that must be refused.
  std::ofstream(dir / "big.txt") << std::string(kMaxScriptBytes + 1, '#');
  std::ofstream(dir / "ok.txt") << "frames 2\nquit\n";
  // The directory's name changes with the process id, so its case expects just the text from the
  // colon on.
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {dir / "fifo", "fifo: not a regular file"},  // used to block forever waiting for a writer
      {dir, ": not a regular file"},
      {"/dev/zero", "/dev/zero: not a regular file"},  // used to read without end
      {dir / "big.txt", "big.txt: larger than 1048576 bytes"},
      {dir / "none.txt", "none.txt: cannot be read"},
  };
  for (const auto& [file, error] : cases) {
    std::string err;
    EXPECT_FALSE(loadScriptFile(file, err).has_value()) << file;
    EXPECT_NE(err.find(error), std::string::npos) << file << " gave: " << err;
  }
  std::string err;
  auto ok = loadScriptFile(dir / "ok.txt", err);
  ASSERT_TRUE(ok.has_value()) << err;
  EXPECT_EQ(ok->size(), 2u);
}

// Each test gets its own engine with a small scene: an active label, an inactive object and "lvls"
// stored as 3. The expected messages below quote these names and values, so change them together.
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
  // Plays a script and returns an empty string on success, otherwise the message from parsing or
  // from the runner. The cap of 100 turns is about 1.67 s at 60 frames a second; a script that
  // waits longer gives "did not finish" unless maxFrames is raised.
  std::string run(const std::string& text, int maxFrames = 100) {
    std::string err;
    auto cmds = parseScript(text, "s.txt", err);
    if (!cmds) return err;
    ScriptRunner runner(std::move(*cmds), "s.txt", true);
    for (int i = 0; i < maxFrames; ++i) {
      // The status is checked before the frame is run, so a script that finishes on this turn
      // costs no extra frame. The exact frame count in the wait test depends on this order.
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
  // The "coins" case expects 0 and must still fail: a key that was never stored does not pass as a
  // zero.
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
    // Every case gets a new runner but shares the scene and the store, so a case added here must
    // leave both unchanged for those after it.
    std::string err = run(c.text);
    EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err;
  }
  EXPECT_EQ(run("expect-text Canvas/Label LEVEL : 7\nexpect-pref int lvls 3\nexpect-inactive Canvas/Hidden\n"), "");
}

// A dump that cannot be written completely fails the script, and leaves no truncated file.
TEST_F(ScriptRun, AnOutputThatCannotBeWrittenFailsTheRun) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("sky-dump-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // /dev/full can be opened but fails each write for lack of space, which covers errors that
  // appear after opening. The missing folder in the next check covers failure at the open itself.
  EXPECT_NE(run("dump-prefs /dev/full\n").find("s.txt:1: dump-prefs: /dev/full: cannot be written: No space left"),
            std::string::npos);
  EXPECT_NE(run("dump-prefs " + (dir / "no/such/folder.json").string() + "\n").find("No such file or directory"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "no"));  // outputs never create folders
  EXPECT_EQ(run("dump-prefs " + (dir / "p.json").string() + "\n"), "");
  std::ifstream in(dir / "p.json");
  EXPECT_EQ(nlohmann::json::parse(in)["lvls"], 3);
  fs::remove_all(dir);
}

TEST_F(ScriptRun, WaitCountsSixtyFramesASecondHeadless) {
  long before = engine->time().frameCount;
  // 0.5 s at 60 frames a second is 30 frames. Were quit ignored, the script would need 130 frames,
  // pass the cap of 100 and return "did not finish".
  EXPECT_EQ(run("wait 0.5\nquit\nframes 100\n"), "");
  EXPECT_EQ(engine->time().frameCount - before, 30);
}

TEST_F(ScriptRun, WaitActiveWaitsForTheObjectOrFailsInTime) {
  GameObject* hidden = engine->scene().findPath("Canvas/Hidden");
  // Plays the part of game code that shows an object later: its 20th update activates the target,
  // about 0.33 s in and so within the 1 s limit.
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
  // The object cannot appear before the 20th frame. The upper bound leaves two frames for the
  // component's first update and the runner's next look.
  EXPECT_GE(engine->time().frameCount - before, 20);
  EXPECT_LE(engine->time().frameCount - before, 22);
  hidden->setActive(false);
  // With the component off nothing shows the object again. The 0.5 s limit runs out after about 30
  // frames, well under the cap in run(), so the runner's own timeout message comes back.
  s->setEnabled(false);
  std::string err = run("wait-active Canvas/Hidden 0.5\n");
  EXPECT_NE(err.find("s.txt:1: wait-active: \"Canvas/Hidden\" did not become active within 0.5 s"), std::string::npos) << err;
}

TEST_F(ScriptRun, KeyTapIsDownForOneFrame) {
  std::string err;
  // Stepped by hand because the key has to be checked between the runner's turn and the frame. The
  // frames command keeps the script unfinished, so the release is seen while it is still running.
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
  // 3.1 s is 186 headless frames, just past the hand-over. There is no quit, so the run must also
  // end by itself once the commands are used up.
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
  // Zero from std::system means the child exited normally with code 0; the captured output is
  // shown if it did not.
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
  // Uses the same data directory as the first run, so this start finds a store that already
  // exists.
  cmd = std::string(SKY_BINARY) + " --headless --data-dir " + (dir / "data").string() + " --script " +
        (dir / "bad.txt").string() + " > " + (dir / "out2.txt").string() + " 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  std::ifstream out2(dir / "out2.txt");
  std::stringstream o2;
  o2 << out2.rdbuf();
  EXPECT_NE(o2.str().find("bad.txt:2: click: no object at \"Canvas/Nope\""), std::string::npos) << o2.str();
  fs::remove_all(dir);
}

// Logout, shutdown and Ctrl-C end the frame loop, so the store is closed by the game and not
// by the kernel; the exit status says which signal asked, as a shell would report it.
TEST(GameBinary, StopSignalsEndTheRunThroughItsNormalExit) {
  namespace fs = std::filesystem;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    fs::path dir = fs::temp_directory_path() / ("sky-stop-" + std::to_string(::getpid()) + "-" + std::to_string(sig));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string data = (dir / "data").string(), out = (dir / "out.txt").string();
    // The test needs the game's own process id to signal it; through std::system a shell could
    // stand in between and take the signal instead.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Redirections made before execl carry over into the game. If execl fails, _exit leaves
      // without running the test process's exit handlers in the child, and 127 matches none of the
      // expected codes.
      std::freopen(out.c_str(), "w", stderr);
      std::freopen("/dev/null", "w", stdout);
      ::execl(SKY_BINARY, SKY_BINARY, "--headless", "--frames", "100000000", "--data-dir", data.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The handlers are in place before the store takes its lock.
    for (int i = 0; i < 3000 && !fs::exists(dir / "data" / "prefs.lock"); ++i) ::usleep(10000);
    ::usleep(100000);
    // The loop above polls for the lock file for up to 30 s, 3000 times 10 ms, and the extra 0.1 s
    // gives start-up time to reach the frame loop.
    ASSERT_EQ(::kill(child, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::ifstream text(out);
    std::stringstream err;
    err << text.rdbuf();
    // This is false when a signal's default action killed the process, which is how a missing
    // handler would show.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig << " ended the process itself\n" << err.str();
    // SIGHUP gives 129, SIGINT 130 and SIGTERM 143.
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_NE(err.str().find("stopped by signal " + std::to_string(sig)), std::string::npos) << err.str();
    // The store it left opens and reads back.
    const std::string again = std::string(SKY_BINARY) + " --headless --frames 1 --data-dir " + data + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(again.c_str()), 0);
    fs::remove_all(dir);
  }
}

}  // namespace
