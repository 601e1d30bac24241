// SPDX-License-Identifier: MIT
#pragma once
// Checkpoints and the one-time trick markers.
#include "platform/core/behaviour.h"

namespace game::course {

/// Checkpoint: moves the bike's respawn point (or its reposition point) here.
class spawn : public sky::Behaviour {
 public:
  static inline int count = 0;               ///< reset by every checkpoint's start
  sky::Ref<sky::Transform> respawnPoint;     ///< where the bike comes back after a continue
  sky::Ref<sky::GameObject> player;          ///< the bike, found by tag before the first frame
  static inline sky::Ref<spawn> ins;         ///< the checkpoint that started last
  bool isReposition = false;                 ///< store into reposition_point instead of spawn_point

  void Start() override;
  void OnTriggerEnter(sky::Collider* other) override;

  static void reflect(sky::Reflect<spawn>& r) {
    SKY_FIELD(r, respawnPoint);
    SKY_FIELD(r, player);
    SKY_FIELD(r, isReposition);
  }
};

/// Trick marker: on levels 35, 34 and 13 records "eleven", "twelve" or "thir" once.
class tricky : public sky::Behaviour {
 public:
  void OnTriggerEnter(sky::Collider* other) override;
  static void reflect(sky::Reflect<tricky>&) {}
};

}  // namespace game::course
