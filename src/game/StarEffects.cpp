// SPDX-License-Identifier: MIT
#include "game/StarEffects.h"

#include <algorithm>
#include <random>

#include "menu/mainmenu.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/ui/ui_rect.h"

namespace game {

namespace {
std::mt19937& rng() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

float randomIn(float halfExtent) {
  // An axis without extent gets exactly 0, and the distribution never sees a lower bound above its
  // upper one.
  if (halfExtent <= 0.0f) return 0.0f;
  return std::uniform_real_distribution<float>(-halfExtent, halfExtent)(rng());
}
}  // namespace

// ---- StarSequence ----

int StarSequence::limit() const {
  const int all = static_cast<int>(effects.size());
  // Capped at the list size, so a count that is too large cannot make Update index past the end.
  return count < 0 ? all : std::min(count, all);
}

void StarSequence::Restart() {
  // Goes over the whole list, not just up to limit(), since count may have been lowered after
  // later effects went on.
  for (auto& e : effects)
    if (sky::GameObject* g = e.get()) g->setActive(false);
  next_ = 0;
  clock_ = 0.0f;
}

void StarSequence::onEnable() {
  Behaviour::onEnable();
  Restart();
}

void StarSequence::Update() {
  if (!restartKey.empty() && input().getKeyDown(restartKey)) Restart();
  if (next_ >= limit()) return;
  clock_ += unscaledTime ? time().unscaledDeltaTime : time().deltaTime;
  // The first effect waits one delay too, so a panel that opens shows itself before the stars.
  while (next_ < limit() && clock_ >= delay) {
    // The remainder is carried over, so a long frame catches up: with a delay of 0.15 and 0.4 s on
    // the clock, two effects go on and 0.1 s is left.
    clock_ -= std::max(delay, 0.0f);
    if (sky::GameObject* g = effects[next_].get()) g->setActive(true);
    ++next_;
    // Without a positive delay the loop condition stays true, so all remaining effects go on in
    // this one frame.
    if (delay <= 0.0f) clock_ = 0.0f;
  }
}

// ---- StarShowcase ----

bool StarShowcase::medal() const {
  return std::find(medalLevels.begin(), medalLevels.end(), menu::mainmenu::lvl) != medalLevels.end();
}

int StarShowcase::target() const {
  // -1 stands for no end; otherwise 8 stars plus 8 medal stars make 16 on a medal level, and a
  // negative medalStars adds nothing.
  if (stars <= 0) return -1;
  return stars + (medal() ? std::max(medalStars, 0) : 0);
}

float StarShowcase::step() const { return unscaledTime ? time().unscaledDeltaTime : time().deltaTime; }

sky::GameObject* StarShowcase::spawn(const sky::GameObject& original, bool star) {
  sky::Transform* parent = spawnPoint.get() ? spawnPoint.get() : &transform();
  sky::GameObject* g = engine().instantiate(original, parent);
  if (!g) return nullptr;
  g->setActive(true);
  // Background effects sit where their template puts them; stars scatter.
  const glm::vec3 offset = star ? glm::vec3{randomIn(spread.x), randomIn(spread.y), randomIn(spread.z)} : glm::vec3{0.0f};
  // A UI rectangle is moved in x and y only, so the z offset is dropped there.
  if (auto* rect = g->getComponent<sky::UiRect>()) rect->position += glm::vec2(offset);
  else g->transform().setLocalPosition(g->transform().localPosition() + offset);
  // An age of -1 marks a background effect, which Update never ages or expires.
  live_.push_back(Live{sky::Ref<sky::GameObject>(g), star ? 0.0f : -1.0f});
  return g;
}

void StarShowcase::clearSpawned() {
  for (auto& l : live_)
    if (sky::GameObject* g = l.object.get()) engine().destroy(g);
  live_.clear();
}

void StarShowcase::onEnable() {
  Behaviour::onEnable();
  clearSpawned();
  spawned_ = 0;
  nextTemplate_ = 0;
  clock_ = interval;  // the first star comes at once
  // A world celebration goes where the player is looking: at the bike that just finished.
  if (!gatherTag.empty())
    if (sky::GameObject* there = engine().findWithTag(gatherTag)) {
      // Without a spawn point the showcase's own transform is moved, the same fallback parent that
      // spawn() uses.
      sky::Transform& at = spawnPoint.get() ? *spawnPoint.get() : transform();
      at.setPosition(there->transform().position() + gatherOffset);
    }
  // The sequence reads its count anew in each Update, so this takes effect even if it was enabled
  // earlier.
  if (StarSequence* s = sequence.get()) s->count = medal() ? -1 : sequenceCount;
  for (auto& b : backgroundEffects)
    if (const sky::GameObject* original = b.get()) spawn(*original, false);
}

void StarShowcase::onDisable() { clearSpawned(); }

// Only forgets the references; unlike clearSpawned it asks the engine to destroy nothing.
void StarShowcase::OnDestroy() { live_.clear(); }

void StarShowcase::Update() {
  const float dt = step();
  // Stars expire; background effects (age < 0) stay while the showcase does.
  for (auto& l : live_) {
    if (l.age < 0.0f) continue;
    l.age += dt;
    if (l.age >= lifetime)
      if (sky::GameObject* g = l.object.get()) engine().destroy(g);
  }
  std::erase_if(live_, [](const Live& l) { return !l.object.get(); });

  const int wanted = target();
  // Returns only after the ageing above, so the last stars still expire once the full number has
  // been spawned.
  if (starEffects.empty() || (wanted >= 0 && spawned_ >= wanted)) return;
  // The floor of 1 ms keeps the loop below finite when interval is zero or negative. An endless
  // medal showing halves 0.2 s to 0.1 s.
  const float every = std::max(wanted < 0 && medal() ? interval * 0.5f : interval, 1e-3f);
  clock_ += dt;
  while (clock_ >= every && (wanted < 0 || spawned_ < wanted)) {
    clock_ -= every;
    const sky::GameObject* original = starEffects[nextTemplate_ % starEffects.size()].get();
    ++nextTemplate_;
    // A failed spawn is not counted: it uses up its interval, and the next template is tried after
    // another one.
    if (original && spawn(*original, true)) ++spawned_;
    else if (!original) ++spawned_;  // a missing template still counts, so the showing ends
  }
}

}  // namespace game
