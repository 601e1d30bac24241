// SPDX-License-Identifier: MIT
#pragma once
// Celebration effects: a sequence that switches effect objects on one after another, and a
// showcase that spawns star and background effect templates around a point.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace game {

/// Switches `effects` on one by one, `delay` apart, from the moment it is enabled; the
/// restart key (or Restart) switches them all off and begins again.
class StarSequence : public sky::Behaviour {
 public:
  std::vector<sky::Ref<sky::GameObject>> effects;  ///< switched on in this order
  float delay = 0.15f;                             ///< s of game time between two effects
  std::string restartKey;                          ///< key name that restarts the sequence ("" = none)
  int count = -1;                                  ///< how many of `effects` to show (< 0 = all)
  bool unscaledTime = false;                       ///< count real time, for panels shown while time is stopped

  /// Switches every effect off and starts again from the first.
  void Restart();
  /// Effects switched on so far.
  int shown() const { return next_; }

  void Update() override;

  static void reflect(sky::Reflect<StarSequence>& r) {
    SKY_FIELD(r, effects);
    SKY_FIELD(r, delay);
    SKY_FIELD(r, restartKey);
    SKY_FIELD(r, count);
    SKY_FIELD(r, unscaledTime);
    r.op("Restart", &StarSequence::Restart);
  }

 protected:
  void onEnable() override;

 private:
  int limit() const;
  int next_ = 0;
  float clock_ = 0.0f;  // s since the last effect went on
};

/// Spawns the background templates once and then `stars` star templates, one every `interval`,
/// at random offsets within `spread` of `spawnPoint` (as its children, so UI stars sit in its
/// rectangle); each spawned star is destroyed after `lifetime`. A medal level spawns
/// `medalStars` more (twice as often when spawning without end) and lets `sequence` show all
/// of its effects. Everything spawned goes when the showcase is disabled.
class StarShowcase : public sky::Behaviour {
 public:
  std::vector<sky::Ref<sky::GameObject>> starEffects;        ///< templates, taken in turn
  std::vector<sky::Ref<sky::GameObject>> backgroundEffects;  ///< templates, spawned once when enabled
  sky::Ref<sky::Transform> spawnPoint;                       ///< parent of the spawned effects
  int stars = 8;                 ///< stars per showing (<= 0 = keep spawning while enabled)
  int medalStars = 8;            ///< extra stars on a medal level
  std::vector<int> medalLevels;  ///< levels that earn a medal
  float interval = 0.2f;         ///< s between two stars
  float lifetime = 1.5f;         ///< s a spawned star lives
  glm::vec3 spread{0.0f};        ///< half extent of the random offset (UI px on a UI parent, else m)
  sky::Ref<StarSequence> sequence;  ///< optional: shows `sequenceCount` effects, all of them on a medal level
  int sequenceCount = 3;            ///< effects of `sequence` on an ordinary level
  bool unscaledTime = false;        ///< count real time
  std::string gatherTag;            ///< when enabled, move the spawn point to the object with this tag ("" = stay)
  glm::vec3 gatherOffset{0.0f};     ///< m above/beside that object, in world axes

  /// True when the current level is one of `medalLevels`.
  bool medal() const;
  /// Stars spawned since the showcase was enabled.
  int spawned() const { return spawned_; }

  void Update() override;
  void OnDestroy() override;

  static void reflect(sky::Reflect<StarShowcase>& r) {
    SKY_FIELD(r, starEffects);
    SKY_FIELD(r, backgroundEffects);
    SKY_FIELD(r, spawnPoint);
    SKY_FIELD(r, stars);
    SKY_FIELD(r, medalStars);
    SKY_FIELD(r, medalLevels);
    SKY_FIELD(r, interval);
    SKY_FIELD(r, lifetime);
    SKY_FIELD(r, spread);
    SKY_FIELD(r, sequence);
    SKY_FIELD(r, sequenceCount);
    SKY_FIELD(r, unscaledTime);
    SKY_FIELD(r, gatherTag);
    SKY_FIELD(r, gatherOffset);
  }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  struct Live {
    sky::Ref<sky::GameObject> object;
    float age = 0.0f;
  };
  sky::GameObject* spawn(const sky::GameObject& original, bool star);
  void clearSpawned();
  int target() const;
  float step() const;
  std::vector<Live> live_;
  int spawned_ = 0;
  size_t nextTemplate_ = 0;
  float clock_ = 0.0f;
};

}  // namespace game
