// SPDX-License-Identifier: MIT
// End-to-end pictures: the game binary runs a script under Mesa's software renderer with SDL's
// offscreen driver (no display needed), writes a screenshot, and each case checks that the
// picture is not blank and that known elements show where the scene puts them, by colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/prefs/pref_store.h"
#include "platform/render/png_io.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
  int r, g, b;
};

/// Some pixel in the box (reference 1280x720 px, origin top-left) is within `tolerance` of `color`.
struct ColourProbe {
  const char* what;
  int x, y, halfWidth, halfHeight;
  Rgb color;
  int tolerance = 40;
  int minPixels = 20;  ///< how many matching pixels make it "there"
};

/// The box around `dark` is clearly darker than the box around `light` (shadows, lighting).
struct DarkerProbe {
  const char* what;
  int darkX, darkY, lightX, lightY;
  float ratio = 0.8f;  ///< dark luminance at most this share of the light one
};

struct PictureCase {
  const char* name;
  const char* contentDir;  ///< "" = the game's content
  const char* sceneFile;   ///< relative to the content dir; the case is skipped while it is missing
  const char* script;      ///< lines before the screenshot
  std::vector<ColourProbe> colours;
  std::vector<DarkerProbe> darker;
  int width = 1280, height = 720;  ///< window size; probes are in its pixels
  const char* args = "";           ///< extra command-line options
};

// Colours come from the scene files (Text/Image colours are drawn as written).
const Rgb kTitleYellow{0xff, 0xd2, 0x3f};

// Menu cases wait for the main panel rather than for the splash's 3 s: on a loaded machine a slow
// first frame makes game time lag real time.
std::vector<PictureCase> cases() {
  const std::string testContent = std::string(SKY_RENDER_TEST_DIR) + "/content";
  static const std::string lit = testContent;
  static const std::string course = std::string(SKY_RENDER_TEST_DIR) + "/course";
  static const std::string rider = std::string(SKY_RENDER_TEST_DIR) + "/rider";
  return {
      {"splash", "", "scenes/splash.json", "frames 10\n",
       {{"title SKYRAMP", 640, 325, 260, 60, kTitleYellow}}, {}},
      {"main_menu", "", "scenes/menu.json", "wait-active Canvas/MainPanel/Play 30\nframes 10\n",
       // Behind the panel the attract ride's sky shows through the light tint.
       {{"title SKYRAMP", 640, 150, 300, 60, kTitleYellow}, {"ride's sky", 1100, 220, 30, 30, {0x4f, 0x73, 0xae}, 30, 200}},
       {}},
      {"level_selection", "", "scenes/menu.json", "wait-active Canvas/MainPanel/Play 30\nclick Canvas/MainPanel/Play\nframes 10\n",
       {{"title SELECT LEVEL", 640, 120, 250, 35, kTitleYellow}, {"backdrop", 60, 360, 30, 30, {0x10, 0x30, 0x4f}, 12, 200}},
       {}},
      // Other aspects: a 19.5:9 phone and a 4:3 tablet keep the title in place and the level
      // arrows clear of the tiles (the arrows' white shows only outside the tile columns).
      {"main_menu_19x9", "", "scenes/menu.json", "wait-active Canvas/MainPanel/Play 30\nframes 10\n",
       {{"title SKYRAMP", 780, 150, 300, 60, kTitleYellow}}, {}, 1560, 720},
      {"level_selection_4x3", "", "scenes/menu.json", "wait-active Canvas/MainPanel/Play 30\nclick Canvas/MainPanel/Play\nframes 10\n",
       {{"title SELECT LEVEL", 480, 90, 200, 30, kTitleYellow},
        {"left arrow", 60, 360, 30, 30, {0xff, 0xff, 0xff}, 20},
        {"right arrow", 900, 360, 30, 30, {0xff, 0xff, 0xff}, 20}},
       {}, 960, 720},
      {"level_start", "", "scenes/gameplay.json", "frames 30\n",
       {{"HUD level label", 150, 50, 110, 20, {0xff, 0xff, 0xff}, 30},
        {"HUD clock", 150, 105, 80, 20, {0xff, 0xff, 0xff}, 30},
        {"sky above the course", 640, 110, 400, 20, {0x60, 0x8c, 0xd0}, 60, 500}},
       {}, 1280, 720, "--level 1"},
      // Three bikes on their stands, told apart by the parts only each of them has (probes
      // sampled from the drawn stands): bike 1's red cradle tubes round its bare steel engine,
      // bike 3's lighter grey engine under a dirt bike's frame, bike 5's purple tank.
      {"garage", "", "scenes/menu.json",
       "wait-active Canvas/MainPanel/Play 30\nclick Canvas/MainPanel/Play\nclick Canvas/LevelPanel/Pages/Page1/Level1\nframes 20\n",
       {{"title GARAGE", 640, 120, 150, 30, kTitleYellow},
        {"buy button", 800, 550, 80, 25, {0x27, 0xae, 0x60}, 30, 200},
        {"focus ring on FREE COINS", 1210, 150, 50, 4, {0xff, 0xdb, 0x40}, 40, 20},
        {"street bike's red cradle tube", 489, 376, 8, 14, {190, 60, 46}, 30, 60},
        {"street bike's steel engine", 520, 378, 20, 13, {78, 80, 85}, 12, 300}},
       {}},
      // The options at 4:3 with the frame-time readout switched on (the window follows the store).
      {"options_4x3", "", "scenes/menu.json",
       "wait-active Canvas/MainPanel/Play 30\nclick Canvas/MainPanel/Options\n"
       "click Canvas/MainPanel/OptionsPanel/Box/FrameTime\nframes 40\n",
       {{"title OPTIONS", 512, 232, 100, 20, kTitleYellow},
        {"frame time readout", 960, 750, 56, 10, {0xff, 0xff, 0xff}, 60, 20}},
       {}, 1024, 768},
      // The options' keys page with a row waiting for its key: the page's tab lit, the prompt
      // line and the reset button under the two columns of controls.
      {"options_keys", "", "scenes/menu.json",
       "wait-active Canvas/MainPanel/Play 30\nclick Canvas/MainPanel/Options\n"
       "click Canvas/MainPanel/OptionsPanel/Box/TabKeys\nclick Canvas/MainPanel/OptionsPanel/Box/KeyThrottle\nframes 5\n",
       {{"title OPTIONS", 640, 150, 100, 20, kTitleYellow},
        {"lit KEYS tab", 880, 210, 90, 20, {0x27, 0xae, 0x60}, 30, 400},
        {"unlit SOUND tab", 640, 210, 90, 20, {0x2e, 0x86, 0xde}, 30, 400},
        {"prompt line", 640, 490, 250, 12, kTitleYellow, 60, 100},
        {"reset button", 940, 565, 90, 20, {0xc0, 0x39, 0x2b}, 30, 400},
        {"key button", 540, 265, 90, 18, {0x2e, 0x86, 0xde}, 30, 400}},
       {}},
      // The garage at 19.5:9 and 4:3: the right column follows the screen's edge.
      {"garage_19x9", "", "scenes/menu.json",
       "wait-active Canvas/MainPanel/Play 30\nclick Canvas/MainPanel/Play\nclick Canvas/LevelPanel/Pages/Page1/Level1\nframes 20\n",
       {{"title GARAGE", 780, 120, 150, 30, kTitleYellow},
        {"buy button", 1080, 550, 80, 25, {0x27, 0xae, 0x60}, 30, 200}},
       {}, 1560, 720},
      {"garage_4x3", "", "scenes/menu.json",
       "wait-active Canvas/MainPanel/Play 30\nclick Canvas/MainPanel/Play\nclick Canvas/LevelPanel/Pages/Page1/Level1\nframes 20\n",
       {{"title GARAGE", 512, 96, 120, 25, kTitleYellow},
        {"buy button", 640, 536, 60, 20, {0x27, 0xae, 0x60}, 30, 150}},
       {}, 1024, 768},
      {"garage_bike3", "", "scenes/menu.json",
       "wait-active Canvas/MainPanel/Play 30\nclick Canvas/MainPanel/Play\nclick Canvas/LevelPanel/Pages/Page1/Level1\nframes 5\n"
       "click Canvas/GaragePanel/NextBike\nwait 1.5\nclick Canvas/GaragePanel/NextBike\nwait 4\n",
       {{"dirt bike's grey engine", 530, 378, 30, 17, {105, 111, 121}, 20, 600}}, {}},
      {"garage_bike5", "", "scenes/menu.json",
       "wait-active Canvas/MainPanel/Play 30\nclick Canvas/MainPanel/Play\nclick Canvas/LevelPanel/Pages/Page1/Level1\nframes 5\n"
       "click Canvas/GaragePanel/NextBike\nwait 1.5\nclick Canvas/GaragePanel/NextBike\nwait 1.5\n"
       "click Canvas/GaragePanel/NextBike\nwait 1.5\nclick Canvas/GaragePanel/NextBike\nwait 4\n",
       {{"streetfighter's purple tank", 550, 287, 30, 12, {50, 28, 63}, 20, 300}}, {}},
      // The ride to the finish: the full-screen ad of the finish is closed, and the win panel's
      // buttons show 1.5 s after the coins are counted.
      // The finish's full-screen ad closes itself after 3 s.
      {"win_panel", "", "scenes/gameplay.json", "key down Up\nwait-active Canvas/WinPanel/WinButtons 40\nwait 3.5\nframes 5\n",
       {{"title LEVEL COMPLETE", 640, 160, 220, 25, {0xff, 0xff, 0xff}, 30},
        {"coin icon", 550, 320, 25, 25, {0xff, 0xcc, 0x33}, 50},
        {"middle star", 640, 232, 25, 20, {0xff, 0xcc, 0x33}, 30, 600},
        {"left star", 530, 247, 18, 14, {0xff, 0xcc, 0x33}, 30, 300},
        {"right star", 750, 247, 18, 14, {0xff, 0xcc, 0x33}, 30, 300},
        {"home button", 860, 510, 30, 30, {0xff, 0xff, 0xff}, 30}},
       {}, 1280, 720, "--level 1"},
      {"lit_scene", lit.c_str(), "scenes/lit.json", "frames 20\n",
       {{"HUD label", 170, 60, 100, 25, kTitleYellow},
        {"countdown ring", 1225, 85, 30, 30, {0x30, 0xd0, 0x50}},
        {"slider fill", 540, 688, 90, 8, {0xe0, 0x30, 0x30}},
        {"blue block", 640, 340, 40, 40, {0x10, 0x38, 0x90}, 60},
        {"sky", 640, 40, 300, 30, {0x70, 0x9a, 0xd8}, 50, 500}},
       {{"block's shadow on the ground", 560, 385, 900, 600}, {"ball's shaded side", 520, 335, 470, 280}}},
      // Past the frames a caster must stand still to go into the cached shadow map: it still
      // throws its shadow from there.
      {"lit_scene_cached_shadow", lit.c_str(), "scenes/lit.json", "frames 60\n", {},
       {{"block's shadow on the ground", 560, 385, 900, 600}}},
      // Bike 1 and its rider at rest, from the side (probes sampled from the drawn scene): the
      // helmet, jacket and the sleeve's white piping on their own colours, the silencer's chrome
      // brighter than the tyre's rubber, and the tail lamp lit while the bike stands.
      {"rider_close_up", rider.c_str(), "scenes/rider.json", "frames 60\n",
       {{"red helmet", 670, 45, 20, 15, {137, 46, 43}, 30, 100},
        {"blue jacket", 600, 165, 20, 20, {17, 29, 68}, 20, 100},
        {"white piping on the blue sleeve", 675, 150, 15, 30, {175, 178, 175}, 40, 15},
        {"chrome silencer", 455, 437, 20, 5, {116, 119, 120}, 25, 40},
        {"lit tail lamp", 419, 300, 6, 8, {242, 8, 6}, 40, 5}},
       {{"rubber tyre against the chrome silencer", 380, 470, 455, 437, 0.6f}}},
      {"course", course.c_str(), "scenes/course.json", "frames 20\n",
       {{"red container", 1150, 380, 60, 60, {0xa0, 0x20, 0x20}, 50},
        {"yellow truck", 480, 240, 60, 20, {0xb0, 0x80, 0x10}, 50},
        {"asphalt deck", 800, 420, 40, 40, {0x40, 0x40, 0x40}, 30}},
       {}},
      // One level of each scenery group at its start: its sky, and a landscape element where
      // the chase camera shows it (colours sampled from the drawn pictures).
      {"scenery_city", "", "scenes/gameplay.json", "frames 40\n",
       {{"city sky", 640, 30, 200, 15, {0x7d, 0xa1, 0xd3}, 25, 3000},
        {"building left of the course", 350, 300, 40, 20, {0xa2, 0xa2, 0x9b}, 25, 800}},
       {}, 1280, 720, "--level 1"},
      {"scenery_harbour", "", "scenes/gameplay.json", "frames 40\n",
       {{"harbour sky", 640, 30, 200, 15, {0x83, 0xad, 0xda}, 25, 3000},
        {"sea right of the course", 1240, 320, 25, 25, {0x22, 0x48, 0x74}, 25, 1000},
        {"quay left of the course", 100, 420, 60, 30, {0x4a, 0x4a, 0x42}, 25, 3000}},
       {}, 1280, 720, "--level 11"},
      {"scenery_canyon", "", "scenes/gameplay.json", "frames 40\n",
       {{"canyon sky", 640, 30, 200, 15, {0xaa, 0xba, 0xc9}, 25, 3000},
        {"butte's shaded side", 80, 200, 40, 40, {0x48, 0x2e, 0x21}, 25, 1000},
        {"sand", 200, 350, 40, 20, {0x9c, 0x73, 0x4b}, 25, 1000}},
       {}, 1280, 720, "--level 21"},
      {"scenery_alpine", "", "scenes/gameplay.json", "frames 40\n",
       {{"alpine sky", 640, 30, 200, 15, {0x84, 0xa7, 0xd6}, 25, 3000},
        {"pines left of the course", 150, 300, 50, 30, {0x35, 0x58, 0x2c}, 25, 1000},
        {"meadow right of the course", 1240, 330, 25, 25, {0x35, 0x57, 0x2b}, 25, 1000}},
       {}, 1280, 720, "--level 31"},
      {"scenery_night_city", "", "scenes/gameplay.json", "frames 40\n",
       {{"night sky", 640, 30, 200, 15, {0x1c, 0x21, 0x3e}, 25, 3000},
        {"lit windows", 150, 300, 100, 60, {0xa0, 0x78, 0x48}, 50, 200}},
       {}, 1280, 720, "--level 41"},
  };
}

Rgb pixel(const sky::Rgba8Image& img, int x, int y) {
  const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}

float luminance(const sky::Rgba8Image& img, int cx, int cy) {
  float sum = 0;
  int n = 0;
  for (int y = cy - 6; y <= cy + 6; ++y)
    for (int x = cx - 6; x <= cx + 6; ++x) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const Rgb c = pixel(img, x, y);
      sum += 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
      ++n;
    }
  return n ? sum / n : 0;
}

int matches(const sky::Rgba8Image& img, const ColourProbe& p) {
  int n = 0;
  for (int y = std::max(0, p.y - p.halfHeight); y <= std::min(img.height - 1, p.y + p.halfHeight); ++y)
    for (int x = std::max(0, p.x - p.halfWidth); x <= std::min(img.width - 1, p.x + p.halfWidth); ++x) {
      const Rgb c = pixel(img, x, y);
      if (std::abs(c.r - p.color.r) <= p.tolerance && std::abs(c.g - p.color.g) <= p.tolerance &&
          std::abs(c.b - p.color.b) <= p.tolerance)
        ++n;
    }
  return n;
}

// A blank or single-colour picture has almost no spread of brightness.
float luminanceSpread(const sky::Rgba8Image& img) {
  double sum = 0, sq = 0;
  long n = 0;
  for (int y = 0; y < img.height; y += 4)
    for (int x = 0; x < img.width; x += 4) {
      const Rgb c = pixel(img, x, y);
      const double l = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
      sum += l;
      sq += l * l;
      ++n;
    }
  const double mean = sum / n;
  return float(std::sqrt(std::max(0.0, sq / n - mean * mean)));
}

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, ShowTheirKnownElements) {
  const PictureCase& c = GetParam();
  const fs::path content = *c.contentDir ? fs::path(c.contentDir) : fs::path(SKY_TEST_CONTENT_DIR);
  if (!fs::exists(content / c.sceneFile)) GTEST_SKIP() << (content / c.sceneFile) << " does not exist yet";

  const fs::path artefacts = SKY_RENDER_ARTEFACT_DIR;
  fs::create_directories(artefacts);
  const fs::path shot = artefacts / (std::string(c.name) + ".png");
  const fs::path script = artefacts / (std::string(c.name) + ".script");
  const fs::path log = artefacts / (std::string(c.name) + ".log");
  const fs::path data = artefacts / (std::string(c.name) + "-data");
  fs::remove(shot);
  fs::remove_all(data);
  {
    std::ofstream out(script);
    out << c.script << "screenshot " << shot.string() << "\nquit\n";
  }
  // Software GL, no display, no sound card: what CI has.
  std::ostringstream cmd;
  cmd << "SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy '"
      << SKY_BINARY << "' --size " << c.width << "x" << c.height << " --content-dir '" << content.string() << "' --data-dir '" << data.string()
      << "' --script '" << script.string() << "' " << c.args << " > '" << log.string() << "' 2>&1";
  const int rc = std::system(cmd.str().c_str());
  std::ifstream logFile(log);
  std::stringstream logText;
  logText << logFile.rdbuf();
  ASSERT_EQ(rc, 0) << cmd.str() << "\n" << logText.str();

  sky::Rgba8Image img;
  ASSERT_EQ(sky::readPng(shot, img), "");
  ASSERT_EQ(img.width, c.width);
  ASSERT_EQ(img.height, c.height);
  EXPECT_GT(luminanceSpread(img), 8.0f) << "picture is blank: " << shot;
  for (const ColourProbe& p : c.colours)
    EXPECT_GE(matches(img, p), p.minPixels) << p.what << " not seen near (" << p.x << ", " << p.y << ") in " << shot;
  for (const DarkerProbe& d : c.darker)
    EXPECT_LT(luminance(img, d.darkX, d.darkY), d.ratio * luminance(img, d.lightX, d.lightY))
        << d.what << " in " << shot;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Pictures, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });

// The ghost of the best run, drawn: a headless finish of level 1 keeps the ghost, then the same
// start is drawn twice, standing still, with the ghost shown and with "options.ghost" 0. The
// pixels that differ are the ghost: there must be enough of them, and each must be a blend of
// the ghost's colour with what lies behind it, not the ghost's colour drawn over it.
struct GhostPicture : ::testing::Test {
  const fs::path artefacts = SKY_RENDER_ARTEFACT_DIR;
  fs::path data = artefacts / "ghost-data";  // each test its own: the game allows one copy a store

  int run(const std::string& name, const std::string& script, const std::string& args) {
    const fs::path file = artefacts / (name + ".script"), log = artefacts / (name + ".log");
    std::ofstream(file) << script;
    std::ostringstream cmd;
    cmd << "SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy '" << SKY_BINARY
        << "' --content-dir '" << SKY_TEST_CONTENT_DIR << "' --data-dir '" << data.string() << "' --script '"
        << file.string() << "' --level 1 " << args << " > '" << log.string() << "' 2>&1";
    return std::system(cmd.str().c_str());
  }
  sky::Rgba8Image shot(const std::string& name) {
    const fs::path png = artefacts / (name + ".png");
    fs::remove(png);
    EXPECT_EQ(run(name, "wait 2.5\nscreenshot " + png.string() + "\nquit\n", "--size 1280x720"), 0) << name;
    sky::Rgba8Image img;
    EXPECT_EQ(sky::readPng(png, img), "") << png;
    return img;
  }
};

TEST_F(GhostPicture, TheGhostIsSeenAndTheCourseShowsThroughIt) {
  fs::create_directories(artefacts);
  fs::remove_all(data);
  ASSERT_EQ(run("ghost_finish", "key down Up\nwait-active Canvas/WinPanel/WinButtons 40\nquit\n", "--headless"), 0);
  ASSERT_TRUE(fs::exists(data / "ghosts" / "level1.bike1.ghost"));
  const sky::Rgba8Image on = shot("ghost_on");
  {
    auto store = sky::PrefStore::open(data);
    ASSERT_TRUE(store.store) << store.error;
    store.store->setInt("options.ghost", 0);
    store.store->save();
  }
  const sky::Rgba8Image off = shot("ghost_off");
  ASSERT_EQ(on.width, 1280);
  ASSERT_EQ(off.width, 1280);
  // Alpha blending draws a * part + (1 - a) * course. No part is brighter than the ghost's tint
  // drawn unlit (0.85, 0.95, 1 of the "ghost" material in the gameplay scene), so each pixel moves
  // from the course towards that colour by at most a share of a (a little more where parts
  // overlap). An opaque ghost would move its bright parts all the way.
  const Rgb tint{237, 250, 255};
  int seen = 0, most = 0;
  // The course ahead of the standing bike; the HUD's clock and dials are left out.
  for (int y = 150; y <= 560; ++y)
    for (int x = 400; x <= 880; ++x) {
      const Rgb a = pixel(on, x, y), b = pixel(off, x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 30) continue;
      ++seen;
      const int moved = (a.r - b.r) + (a.g - b.g) + (a.b - b.b);
      const int room = (tint.r - b.r) + (tint.g - b.g) + (tint.b - b.b);
      if (room > 0 && moved > 0.8 * room) ++most;
    }
  std::printf("ghost pixels %d, moved most of the way %d\n", seen, most);
  EXPECT_GE(seen, 400) << "the ghost is not seen in " << (artefacts / "ghost_on.png");
  EXPECT_LE(most, seen / 20) << "the ghost covers the course like a solid in " << (artefacts / "ghost_on.png");
}

// The world drawn at half scale and brought up to the window shows the same picture as at full
// scale: a scaled copy that were flipped, shifted, cut short or had its colours swapped would move
// the means of whole regions. The standing start of level 1 at both scales, compared in a grid.
TEST_F(GhostPicture, HalfScaleShowsTheFullScalePicture) {
  data = artefacts / "scale-data";
  fs::create_directories(artefacts);
  fs::remove_all(data);
  auto take = [&](const std::string& name, const char* scale) {
    const fs::path png = artefacts / (name + ".png");
    fs::remove(png);
    EXPECT_EQ(run(name, "wait 1.5\nscreenshot " + png.string() + "\nquit\n",
                  std::string("--size 1280x720 --render-scale ") + scale),
              0)
        << name;
    sky::Rgba8Image img;
    EXPECT_EQ(sky::readPng(png, img), "") << png;
    return img;
  };
  const sky::Rgba8Image full = take("scale_100", "100"), half = take("scale_50", "50");
  ASSERT_EQ(full.width, 1280);
  ASSERT_EQ(half.width, 1280);
  ASSERT_EQ(half.height, full.height);
  constexpr int kCell = 80;  // px: 16 x 9 cells
  int worst = 0;
  for (int cy = 0; cy < 720 / kCell; ++cy)
    for (int cx = 0; cx < 1280 / kCell; ++cx) {
      long sum[2][3] = {};
      for (int y = cy * kCell; y < (cy + 1) * kCell; ++y)
        for (int x = cx * kCell; x < (cx + 1) * kCell; ++x) {
          const Rgb a = pixel(full, x, y), b = pixel(half, x, y);
          sum[0][0] += a.r, sum[0][1] += a.g, sum[0][2] += a.b;
          sum[1][0] += b.r, sum[1][1] += b.g, sum[1][2] += b.b;
        }
      for (int c = 0; c < 3; ++c) {
        const int d = int(std::abs(sum[0][c] - sum[1][c]) / (kCell * kCell));
        worst = std::max(worst, d);
        EXPECT_LE(d, 6) << "cell " << cx << "," << cy << " channel " << c << " differs between "
                         << (artefacts / "scale_100.png") << " and " << (artefacts / "scale_50.png");
      }
    }
  std::printf("largest cell mean difference %d of 255\n", worst);
}

// Every scenery group side by side in one picture left in the build folder for review
// (scenery-groups.png). Each tile must be a picture, and no two groups may look alike: a group
// whose description did not load would show the plain default sky like its neighbour.
TEST(SceneryContactSheet, EveryLevelGroupLooksItsOwn) {
  const fs::path artefacts = SKY_RENDER_ARTEFACT_DIR;
  fs::create_directories(artefacts);
  const int levels[] = {1, 11, 21, 31, 41};
  constexpr int w = 640, h = 360;
  sky::Rgba8Image sheet{2 * w, 3 * h, std::vector<uint8_t>(size_t(2 * w) * 3 * h * 4, 255)};
  std::vector<std::array<double, 3>> means;
  for (size_t k = 0; k < std::size(levels); ++k) {
    const std::string name = "scenery-level" + std::to_string(levels[k]);
    const fs::path shot = artefacts / (name + ".png"), script = artefacts / (name + ".script");
    const fs::path data = artefacts / (name + "-data"), log = artefacts / (name + ".log");
    fs::remove(shot);
    fs::remove_all(data);
    std::ofstream(script) << "frames 40\nscreenshot " << shot.string() << "\nquit\n";
    std::ostringstream cmd;
    cmd << "SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy '" << SKY_BINARY
        << "' --size " << w << "x" << h << " --content-dir '" << SKY_TEST_CONTENT_DIR << "' --data-dir '"
        << data.string() << "' --script '" << script.string() << "' --level " << levels[k] << " > '" << log.string()
        << "' 2>&1";
    ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
    sky::Rgba8Image img;
    ASSERT_EQ(sky::readPng(shot, img), "");
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    EXPECT_GT(luminanceSpread(img), 8.0f) << "level " << levels[k] << " is blank";
    std::array<double, 3> mean{0, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* from = &img.rgba[(size_t(y) * w + x) * 4];
        uint8_t* to = &sheet.rgba[((size_t(y) + (k / 2) * h) * 2 * w + x + (k % 2) * w) * 4];
        std::copy(from, from + 4, to);
        for (int c = 0; c < 3; ++c) mean[c] += from[c] / double(w * h);
      }
    means.push_back(mean);
  }
  ASSERT_EQ(sky::writePng(artefacts / "scenery-groups.png", sheet), "");
  for (size_t a = 0; a < means.size(); ++a)
    for (size_t b = a + 1; b < means.size(); ++b) {
      const double d = std::hypot(means[a][0] - means[b][0], means[a][1] - means[b][1], means[a][2] - means[b][2]);
      EXPECT_GT(d, 6.0) << "levels " << levels[a] << " and " << levels[b] << " look alike";
    }
}

}  // namespace
