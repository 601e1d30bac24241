// SPDX-License-Identifier: MIT
// The game binary's command line as a user meets it: exit codes, the one-line usage errors,
// --version and --help, and what reaches the terminal and the log file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CommandLine : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("sky-cli-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game from an unrelated folder with a private state folder, so nothing outside `dir` is
  // written; a command line wrongly taken as good would start the game, which the timeout ends.
  Outcome run(const std::string& args, const fs::path& stateHome = {}) {
    const fs::path state = stateHome.empty() ? dir / "state" : stateHome;
    const std::string cmd = "cd '" + dir.string() + "' && XDG_STATE_HOME='" + state.string() +
                            "' XDG_DATA_HOME='" + (dir / "data-home").string() + "' SDL_VIDEODRIVER=offscreen timeout 60 '" + SKY_BINARY +
                            "' " + args + " > out.txt 2> err.txt";
    Outcome r;
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readAll(dir / "out.txt");
    r.err = readAll(dir / "err.txt");
    return r;
  }
};

TEST_F(CommandLine, BadValuesAreUsageErrorsOfOneLineNamingTheOptionAndItsRange) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--level 0", "--level 0: out of range, levels are 1..50"},
      {"--level 51", "--level 51: out of range, levels are 1..50"},
      {"--level -1", "--level -1: out of range, levels are 1..50"},
      {"--level 2147483647", "--level 2147483647: out of range, levels are 1..50"},
      {"--level 99999999999", "--level = 99999999999; levels are 1..50"},
      {"--level two", "--level = two; levels are 1..50"},
      {"--level 1 --bike x", "--bike = x; bike indexes are 0..6"},
      {"--level 1 --bike -1", "--bike -1: out of range, bike indexes are 0..6"},
      {"--level 1 --bike 7", "--bike 7: out of range, bike indexes are 0..6"},
      {"--bike 3", "--bike needs --level"},
      {"--frames -5", "--frames -5: out of range, frame counts are 0 or more"},
      {"--frames 1.5", "--frames = 1.5; frame counts are 0 or more"},
      {"--bench-frames 0", "--bench-frames 0: out of range, frame counts are 1 or more"},
      {"--render-scale 60", "--render-scale: 60 not in {auto,100,75,50}"},
      {"--bench-overdraw", "--bench-overdraw needs --bench-frames N"},
      {"--size 1280", "--size \"1280\": expected WIDTHxHEIGHT"},
      {"--size 0x720", "--size \"0x720\": expected WIDTHxHEIGHT"},
      {"--windowed --fullscreen", "--windowed and --fullscreen exclude each other"},
      {"--headless --fullscreen", "--headless opens no window, so it excludes --fullscreen"},
      {"--no-such-option", "--no-such-option"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << ": not one line\n" << r.err;
    EXPECT_FALSE(fs::exists(dir / "state")) << c.args << ": a refused run started the game";
  }
}

TEST_F(CommandLine, TheEdgesOfEachRangeAreAccepted) {
  for (const char* args : {"--level 1 --bike 0", "--level 50 --bike 6", "--level 1"}) {
    const Outcome r = run(std::string("--headless --frames 0 --data-dir data ") + args);
    EXPECT_EQ(r.code, 0) << args << "\n" << r.err;
  }
}

TEST_F(CommandLine, VersionAndHelp) {
  Outcome r = run("--version");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, std::string("skyramp ") + SKY_TEST_VERSION + "\n");

  r = run("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* part : {"--level N", "--bike I", "--script FILE", "--content-dir DIR", "--size WxH",
                           "default: 1280x720", "--verbose", "--version", "Exit codes:", "2  usage error",
                           "3  a --script command failed", "XDG_DATA_HOME", "XDG_STATE_HOME"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
}

// The terminal gets warnings only unless --verbose; the log file keeps every level of the last run.
TEST_F(CommandLine, QuietTerminalFullLogFileOfTheLastRun) {
  fs::create_directories(dir / "state" / "skyramp");
  std::ofstream(dir / "state" / "skyramp" / "skyramp.log") << "a line from an older run\n";
  Outcome r = run("--headless --frames 5");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("debug"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("info"), std::string::npos) << r.err;
  const std::string log = readAll(dir / "state" / "skyramp" / "skyramp.log");
  EXPECT_NE(log.find("[debug] skyramp " SKY_TEST_VERSION), std::string::npos) << log;
  EXPECT_EQ(log.find("older run"), std::string::npos) << log;

  r = run("--headless --frames 5 --verbose");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("debug: skyramp " SKY_TEST_VERSION), std::string::npos) << r.err;

  // A run with its own data folder keeps its log there.
  r = run("--headless --frames 5 --data-dir data");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(readAll(dir / "data" / "skyramp.log").find("[debug] skyramp"), std::string::npos);
}

TEST_F(CommandLine, ALogFolderThatCannotBeMadeIsAWarningAndTheRunGoesOn) {
  std::ofstream(dir / "blocked") << "a file where the state folder would go";
  const Outcome blocked = run("--headless --frames 2", dir / "blocked");
  EXPECT_EQ(blocked.code, 0) << blocked.err;
  EXPECT_NE(blocked.err.find("warning: no log file " + (dir / "blocked" / "skyramp" / "skyramp.log").string()),
            std::string::npos)
      << blocked.err;
  EXPECT_EQ(readAll(dir / "blocked"), "a file where the state folder would go");
}

// A drawn run opens the sound device too; on a machine without a sound card (as CI is) the audio
// libraries below OpenAL would print their own complaints on every start.
TEST_F(CommandLine, AWindowedStartPrintsNoAudioLibraryNoise) {
  const Outcome r = run("--frames 3 --data-dir data --size 320x180");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("AL lib"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("info"), std::string::npos) << r.err;
}

TEST_F(CommandLine, ContentIsFoundBesideTheBinaryFromAnyFolder) {
  const Outcome r = run("--check-content");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("content ok: " + (fs::path(SKY_BINARY).parent_path() / "content").string()), std::string::npos)
      << r.out;
  const Outcome missing = run("--check-content --content-dir nowhere");
  EXPECT_NE(missing.code, 0);
}

// A model param outside its range would be clamped when the piece is built (a 220 m deck drawn and
// collided as 200 m leaves a hole in the course), so the checker names the file and the object.
TEST_F(CommandLine, CheckerNamesTemplateModelParamsOutsideTheirRange) {
  fs::create_directories(dir / "content" / "templates" / "pieces");
  std::ofstream(dir / "content" / "templates" / "pieces" / "long.json")
      << R"({"name": "Long", "children": [{"name": "Deck", "components": [
           {"type": "MeshRenderer", "mesh": "ramp-straight", "params": [220, 6, 0, 0.8]}]}]})";
  std::ofstream(dir / "content" / "templates" / "pieces" / "fine.json")
      << R"({"name": "Fine", "components": [{"type": "MeshRenderer", "mesh": "ramp-straight", "params": [200, 6]}]})";
  const Outcome r = run("--check-content --content-dir " + (dir / "content").string());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("pieces/long.json: object \"Long/Deck\": mesh \"ramp-straight\": param 0 (length) is 220"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("fine.json"), std::string::npos) << r.err;
}

// A scenery description that does not read, and a Scenery naming one that is not there or
// reaching outside the scenery folder, are each named with their file and place.
TEST_F(CommandLine, CheckerNamesBadSceneryWithFileAndPlace) {
  fs::create_directories(dir / "content" / "scenery");
  fs::create_directories(dir / "content" / "templates" / "courses");
  std::ofstream(dir / "content" / "scenery" / "bad.json") << R"({"layers": [{"kind": "mesas", "height": [10, 900]}]})";
  std::ofstream(dir / "content" / "scenery" / "good.json") << R"({"layers": [{"kind": "trees"}]})";
  std::ofstream(dir / "content" / "templates" / "courses" / "c.json")
      << R"({"name": "C", "children": [{"name": "Ground", "components": [{"type": "Scenery", "preset": "nowhere"}]},
           {"name": "Fine", "components": [{"type": "Scenery", "preset": "good"}]}]})";
  std::ofstream(dir / "content" / "templates" / "courses" / "d.json")
      << R"({"name": "D", "components": [{"type": "Scenery", "preset": "../scenery/good"}]})";
  const Outcome r = run("--check-content --content-dir " + (dir / "content").string());
  EXPECT_NE(r.code, 0);
  for (const std::string& expected :
       {std::string("scenery/bad.json: layers[0].height[1]: 900 is outside 4 to 250"),
        std::string("unknown scenery \"nowhere\""), std::string("\"../scenery/good\" is not a plain file name")})
    EXPECT_NE(r.err.find(expected), std::string::npos) << expected << "\n" << r.err;
  EXPECT_EQ(r.err.find("good.json:"), std::string::npos) << r.err;
}

}  // namespace
