// SPDX-License-Identifier: MIT
// Background music: the track follows the level, and the music ducks under full-screen ads and
// its panels on real time (the pause panel nearly stops the game's clock).
#include <gtest/gtest.h>

#include "core/fixture.h"
#include "menu/MusicPlayer.h"
#include "menu/mainmenu.h"
#include "platform/ads/house_ad.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace {

// Each test calls build() to set up a scene with one audio source, a MusicPlayer driving it and a
// hidden panel, then moves time on and reads the source's clip and volume. The player's own
// fadeSeconds, volume and duckedVolume serve as the expected values, so retuning them leaves the
// tests valid. The level is a static that outlives the engine, so build() writes it before start()
// and TearDown() puts it back to 0.
struct MusicTest : skytest::EngineFixture, ::testing::Test {
  menu::MusicPlayer* player = nullptr;
  sky::AudioSource* source = nullptr;
  sky::GameObject* panel = nullptr;

  void build(int level) {
    menu::mainmenu::lvl = level;
    start();
    sky::GameObject* g = engine->scene().createObject("Music");
    source = g->addComponent<sky::AudioSource>();
    player = g->addComponent<menu::MusicPlayer>();
    player->music = source;
    player->tracks = {sky::AudioClip{"music-ride1"}, sky::AudioClip{"music-ride2"}};
    panel = engine->scene().createObject("PausePanel");
    panel->setActive(false);
    player->duckWhile = {sky::Ref<sky::GameObject>(panel)};
    frames(1);
  }
  void TearDown() override { menu::mainmenu::lvl = 0; }
};

TEST_F(MusicTest, TheLevelPicksTheTrackAndItLoops) {
  struct Case {
    int level;
    const char* track;
  };
  // There are two tracks, so level 0 lies below the first and level 7 beyond the last; both must
  // still play the first.
  for (Case c : {Case{0, "music-ride1"}, Case{1, "music-ride1"}, Case{2, "music-ride2"}, Case{7, "music-ride1"}}) {
    build(c.level);
    EXPECT_EQ(source->clip.name, c.track) << "level " << c.level;
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, player->volume);
  }
}

TEST_F(MusicTest, DucksUnderAPanelOnRealTimeAndComesBack) {
  build(1);
  // At this scale 1.5 fades of real time are only 0.00015 of a fade on the game clock, so a fade
  // on scaled time would still be near full volume at the check for duckedVolume.
  engine->time().timeScale = 0.0001f;  // what the pause panel does
  panel->setActive(true);
  seconds(player->fadeSeconds * 0.5f);
  EXPECT_LT(source->volume, player->volume);
  EXPECT_GT(source->volume, player->duckedVolume) << "fades, does not jump";
  seconds(player->fadeSeconds);
  EXPECT_FLOAT_EQ(source->volume, player->duckedVolume);
  panel->setActive(false);
  seconds(player->fadeSeconds * 1.1f);
  EXPECT_FLOAT_EQ(source->volume, player->volume);
}

TEST_F(MusicTest, DucksWhileAFullScreenAdShows) {
  build(1);
  sky::HouseAdOverlay* ad = sky::openHouseAd(*engine, {}, 0.0f, [](bool) {});
  ASSERT_NE(ad, nullptr);
  seconds(player->fadeSeconds * 1.1f);
  EXPECT_FLOAT_EQ(source->volume, player->duckedVolume);
  ad->close();
  // The fade back gets a tenth of its length plus 0.1 s to spare, so the exact comparison sees a
  // finished fade.
  seconds(player->fadeSeconds * 1.1f + 0.1f);
  EXPECT_FLOAT_EQ(source->volume, player->volume);
}

}  // namespace
