// SPDX-License-Identifier: MIT
// The window a player left comes back on the next start: the game binary starts offscreen on a
// store that holds a window mode and size, and its first frames are drawn at what the store says
// (the screenshot is the drawable's size), unless the command line chose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <sstream>

#include "platform/prefs/pref_store.h"
#include "platform/render/png_io.h"

namespace fs = std::filesystem;

namespace {

struct Stored {
  const char* mode;  ///< "" leaves the key absent
  int width, height; ///< 0 leaves the keys absent
};

// Starts the game on a store holding `s`; returns the size of its drawn frame.
glm::ivec2 startOn(const std::string& name, const Stored& s, const std::string& args) {
  const fs::path dir = fs::path(SKY_RENDER_ARTEFACT_DIR) / ("restore-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    sky::PrefStore::OpenResult r = sky::PrefStore::open(dir / "data");
    EXPECT_TRUE(r.ok()) << r.error;
    if (!r.ok()) return {};
    if (*s.mode) r.store->setString("options.window", s.mode);
    if (s.width) r.store->setInt("options.windowWidth", s.width);
    if (s.height) r.store->setInt("options.windowHeight", s.height);
    EXPECT_TRUE(r.store->finish());
  }
  const fs::path shot = dir / "frame.png", script = dir / "run.script", log = dir / "run.log";
  {
    std::ofstream out(script);
    out << "frames 3\n";
    // The run reads the mode and leaves it as it was.
    if (*s.mode) out << "expect-pref string options.window " << s.mode << "\n";
    out << "screenshot " << shot.string() << "\nquit\n";
  }
  std::ostringstream cmd;
  cmd << "SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy '" << SKY_BINARY
      << "' --content-dir '" << SKY_TEST_CONTENT_DIR << "' --data-dir '" << (dir / "data").string() << "' --script '"
      << script.string() << "' " << args << " > '" << log.string() << "' 2>&1";
  const int rc = std::system(cmd.str().c_str());
  std::ifstream logFile(log);
  std::stringstream logText;
  logText << logFile.rdbuf();
  EXPECT_EQ(rc, 0) << cmd.str() << "\n" << logText.str();
  sky::Rgba8Image img;
  EXPECT_EQ(sky::readPng(shot, img), "");
  return {img.width, img.height};
}

TEST(WindowRestore, TheStoredModeAndSizeComeBackOnTheNextStart) {
  // What full screen is on this display: a start told so on the command line.
  const glm::ivec2 fullscreen = startOn("reference", {"", 0, 0}, "--fullscreen");
  ASSERT_NE(fullscreen, glm::ivec2(800, 600));
  struct Case {
    const char* name;
    Stored stored;
    const char* args;
    glm::ivec2 size;
  } cases[] = {
      {"windowed", {"windowed", 800, 600}, "", {800, 600}},
      {"size only", {"", 1000, 640}, "", {1000, 640}},
      {"full screen", {"fullscreen", 800, 600}, "", fullscreen},
      {"command line size wins", {"windowed", 800, 600}, "--size 1000x640", {1000, 640}},
      {"command line mode wins", {"fullscreen", 800, 600}, "--windowed", {800, 600}},
      {"too small a size is not restored", {"windowed", 200, 100}, "", {1280, 720}},
  };
  for (const Case& c : cases) {
    std::string dir = c.name;
    for (char& ch : dir)
      if (ch == ' ') ch = '-';
    EXPECT_EQ(startOn(dir, c.stored, c.args), c.size) << c.name;
  }
}

}  // namespace
