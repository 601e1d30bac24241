// SPDX-License-Identifier: MIT
// Star effects: the sequence switches its effects on one by one and restarts by key; the
// showcase spawns and retires stars, more on a medal level; a scaled UI element pops in size.
#include <gtest/gtest.h>

#include "core/fixture.h"
#include "game/StarEffects.h"
#include "game/register_game.h"
#include "menu/mainmenu.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/ui/ui_rect.h"

namespace {

// Runs the star scripts through simulated time and counts what is showing or has been spawned. The
// sequence and showcase tests mostly build their objects inactive, fill in the fields and then
// activate them, because activation is what starts the effects. Templates live under an inactive
// library and are copied from there. The showcase also reads the static menu level to decide on a
// medal, and it writes the effect count of the sequence it is linked to, so the level and the link
// must be set before it is activated.
struct StarTest : skytest::EngineFixture, ::testing::Test {
  sky::GameObject* library = nullptr;

  StarTest() { game::registerGameTypes(types); }
  void SetUp() override {
    start();
    library = engine->scene().createObject("Library");
    library->setActive(false);
  }
  // The level is static and would otherwise carry over into the next test.
  void TearDown() override { menu::mainmenu::lvl = 0; }

  game::StarSequence* sequence(int effects, float delay, int count) {
    sky::GameObject* g = engine->scene().createObject("Stars");
    // Kept inactive until the list, delay, count and key are in place, so that the sequence does
    // not start with half-filled fields.
    g->setActive(false);
    auto* s = g->addComponent<game::StarSequence>();
    for (int i = 0; i < effects; ++i) s->effects.emplace_back(engine->scene().createObject("Star" + std::to_string(i), g));
    s->delay = delay;
    s->count = count;
    s->restartKey = "R";
    g->setActive(true);
    return s;
  }
  static int shown(const game::StarSequence& s) {
    int n = 0;
    // Reads each effect's own flag, so the count does not depend on whether the parent is active.
    for (auto& e : s.effects) n += e->activeSelf() ? 1 : 0;
    return n;
  }
  sky::GameObject* star(const char* name) {
    sky::GameObject* t = engine->scene().createObject(name, library);
    t->addComponent<sky::UiRect>()->size = {40, 40};
    return t;
  }
};

TEST_F(StarTest, SequenceShowsItsEffectsOneByOneAndRestartsByKey) {
  struct Case {
    int count;
    int shownAtEnd;
  };
  // With five effects, -1 means no limit, 3 stops early, and 9 is cut down to the five that exist.
  for (Case c : {Case{-1, 5}, Case{3, 3}, Case{9, 5}}) {
    SCOPED_TRACE(c.count);
    game::StarSequence* s = sequence(5, 0.2f, c.count);
    EXPECT_EQ(shown(*s), 0) << "all off when the sequence starts";
    seconds(0.1f);
    EXPECT_EQ(shown(*s), 0);
    // Now 0.3 s in: the first effect was due at 0.2 s and the second is not due until 0.4 s.
    seconds(0.2f);
    EXPECT_EQ(shown(*s), 1);
    EXPECT_TRUE(s->effects[0]->activeSelf()) << "in list order";
    seconds(2.0f);
    EXPECT_EQ(shown(*s), c.shownAtEnd);
    engine->input().keyDown("R");
    // The key has to stay down for a frame so the sequence can see the press.
    frames(1);
    engine->input().keyUp("R");
    EXPECT_EQ(shown(*s), 0) << "the key switches them off and starts again";
    // Two delays of 0.2 s fit into 0.45 s, so two effects are back on.
    seconds(0.45f);
    EXPECT_EQ(shown(*s), std::min(2, c.shownAtEnd));
    engine->destroy(&s->gameObject());
    frames(1);
  }
}

TEST_F(StarTest, SequenceStartsAgainEachTimeItsPanelShows) {
  game::StarSequence* s = sequence(3, 0.1f, -1);
  seconds(1.0f);
  ASSERT_EQ(shown(*s), 3);
  // No frame runs between off and on, so the zero below shows that activation itself clears the
  // effects.
  s->gameObject().setActive(false);
  s->gameObject().setActive(true);
  EXPECT_EQ(shown(*s), 0);
  seconds(0.15f);
  EXPECT_EQ(shown(*s), 1);
}

TEST_F(StarTest, ShowcaseSpawnsItsStarsRetiresThemAndGivesAMedalMore) {
  struct Case {
    int level;
    int stars;           // spawned in all
    int sequenceCount;   // what the showcase asks of the sequence
  };
  // Level 3 is not a medal level: 4 stars, and the sequence gets 2. Level 10 is: 4 + 3 = 7 stars,
  // and the sequence gets -1, meaning all its effects.
  for (Case c : {Case{3, 4, 2}, Case{10, 7, -1}}) {
    SCOPED_TRACE(c.level);
    menu::mainmenu::lvl = c.level;
    game::StarSequence* seq = sequence(5, 0.1f, 5);
    sky::GameObject* g = engine->scene().createObject("Showcase");
    g->setActive(false);
    g->addComponent<sky::UiRect>();
    auto* show = g->addComponent<game::StarShowcase>();
    show->starEffects = {sky::Ref<sky::GameObject>(star("Spark")), sky::Ref<sky::GameObject>(star("SparkWhite"))};
    show->backgroundEffects = {sky::Ref<sky::GameObject>(star("Glow"))};
    show->stars = 4;
    show->medalStars = 3;
    show->medalLevels = {10, 20};
    show->interval = 0.1f;
    show->lifetime = 0.5f;
    show->spread = {100, 50, 0};
    show->sequence = seq;
    show->sequenceCount = 2;
    g->setActive(true);
    // The sequence was built with a count of 5, which matches neither expected value, so the
    // showcase must have written it during activation.
    EXPECT_EQ(seq->count, c.sequenceCount);
    // Half an interval: time for the background and the first star, but not for the second.
    seconds(0.05f);
    ASSERT_GE(g->children().size(), 2u) << "the background and the first star at once";
    EXPECT_EQ(g->children()[0]->name.rfind("Glow", 0), 0u);
    for (sky::GameObject* child : g->children()) {
      // The spread is a half range: a star may lie up to 100 to either side and 50 up or down.
      const glm::vec2 p = child->getComponent<sky::UiRect>()->position;
      EXPECT_LE(std::abs(p.x), 100.0f);
      EXPECT_LE(std::abs(p.y), 50.0f);
      EXPECT_TRUE(child->activeSelf()) << "copies of inactive templates show";
    }
    // With 7 stars 0.1 s apart, the last appears at about 0.6 s and is gone by about 1.1 s, well
    // inside this wait.
    seconds(2.0f);
    EXPECT_EQ(show->spawned(), c.stars);
    EXPECT_EQ(g->children().size(), 1u) << "stars go after their lifetime, the background stays";
    g->setActive(false);
    frames(1);
    EXPECT_TRUE(g->children().empty()) << "nothing is left behind when the showcase goes";
    engine->destroy(g);
    engine->destroy(&seq->gameObject());
    frames(1);
  }
}

TEST_F(StarTest, ShowcaseWithoutACountKeepsSpawningTwiceAsOftenForAMedal) {
  struct Case {
    int level;
    int spawnedInOneSecond;
  };
  // An interval of 0.2 s gives 5 stars a second; the medal level halves it to 0.1 s and gives 10.
  for (Case c : {Case{1, 5}, Case{20, 10}}) {
    menu::mainmenu::lvl = c.level;
    sky::GameObject* g = engine->scene().createObject("Showcase");
    auto* show = g->addComponent<game::StarShowcase>();
    show->starEffects = {sky::Ref<sky::GameObject>(star("Spark"))};
    // Zero means no limit here, not no stars.
    show->stars = 0;
    show->medalLevels = {20};
    show->interval = 0.2f;
    show->lifetime = 0.3f;
    frames(1);
    // Stars from the first frame are subtracted, so only the following second is measured.
    const int first = show->spawned();
    seconds(1.0f);
    EXPECT_NEAR(show->spawned() - first, c.spawnedInOneSecond, 1) << "level " << c.level;
    // On the medal level a 0.3 s lifetime over a 0.1 s interval keeps about three alive; the bound
    // leaves room for one more.
    EXPECT_LE(g->children().size(), 4u) << "old stars are retired";
    engine->destroy(g);
    frames(1);
  }
}

// The finish's world celebration goes to the bike that crossed the line, each time it shows,
// and its bursts scatter around the bike there; without a tagged object it stays put.
TEST_F(StarTest, ShowcaseGathersAtTheTaggedObjectWhenItShows) {
  sky::GameObject* player = engine->scene().createObject("Bike");
  player->tag = "Player";
  sky::GameObject* view = engine->scene().createObject("FinishView");
  view->setActive(false);
  view->transform().setPosition({0, 30, 0});
  auto* show = view->addComponent<game::StarShowcase>();
  show->starEffects = {sky::Ref<sky::GameObject>(engine->scene().createObject("Burst", library))};
  // Bursts spawn at the view's own transform, so moving the view to the bike moves them too.
  show->spawnPoint.reset(&view->transform());
  show->stars = 3;
  show->spread = {2, 0, 2};
  show->gatherTag = "Player";
  show->gatherOffset = {0, 1.5f, 0};
  // The second position proves that the tagged object is looked up on each showing, and the spawn
  // count of 3 that it starts again.
  for (glm::vec3 at : {glm::vec3(12, 30, 240), glm::vec3(-40, 20, 90)}) {
    player->transform().setPosition(at);
    view->setActive(true);
    seconds(0.5f);
    EXPECT_NEAR(glm::distance(view->transform().position(), at + glm::vec3(0, 1.5f, 0)), 0.0f, 1e-3f);
    ASSERT_EQ(show->spawned(), 3);
    // The farthest burst is 2 off on x and z and 1.5 up, about 3.2 from the bike, so the 4.5 limit
    // leaves some slack.
    for (sky::GameObject* burst : view->children())
      EXPECT_LE(glm::distance(burst->transform().position(), at), 1.5f + 2.0f * 1.5f) << "scattered around the bike";
    view->setActive(false);
  }
  // With no object tagged Player, the view keeps its last place: (-40, 20 + 1.5, 90).
  player->tag = "Untagged";
  view->setActive(true);
  frames(1);
  EXPECT_NEAR(glm::distance(view->transform().position(), glm::vec3(-40, 21.5f, 90)), 0.0f, 1e-3f);
}

// A clip scales a UI element (a star popping in): its rectangle grows about its pivot.
TEST_F(StarTest, AScaledUiElementGrowsAboutItsPivot) {
  sky::GameObject* g = engine->scene().createObject("Star");
  auto* rect = g->addComponent<sky::UiRect>();
  rect->position = {100, 50};
  rect->size = {40, 20};
  const glm::vec2 screen = sky::kReferenceScreen;
  const sky::ScreenRect plain = rect->screenRect(screen);
  // Different factors on x and y, so swapped axes would show: the width doubles and the height
  // triples.
  g->transform().setLocalScale({2, 3, 1});
  const sky::ScreenRect big = rect->screenRect(screen);
  EXPECT_NEAR(big.size().x, 2 * plain.size().x, 1e-3f);
  EXPECT_NEAR(big.size().y, 3 * plain.size().y, 1e-3f);
  EXPECT_NEAR(glm::distance(big.center(), plain.center()), 0.0f, 1e-3f);
}

}  // namespace
