// SPDX-License-Identifier: MIT
#pragma once
// Volumes that start a course's moving obstacles, and the helicopter.
#include "platform/core/behaviour.h"

namespace game::course {

/// Opens `fence` 1.8 s after the bike enters.
class openFence : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> fence;  ///< object whose animator opens the fence
  void OnTriggerEnter(sky::Collider* other) override;
  /// Starts the fence's animator.
  void stay();
  static void reflect(sky::Reflect<openFence>& r) {
    SKY_FIELD(r, fence);
    r.op("stay", &openFence::stay);
  }
};

/// Slides `right_container` away when the bike enters.
class slide : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> right_container;  ///< object with the slide animator
  void OnTriggerEnter(sky::Collider* other) override;
  static void reflect(sky::Reflect<slide>& r) { SKY_FIELD(r, right_container); }
};

/// Moves `container` and/or `connection`, by level (13: both, 32: container, else connection).
class connect : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> connection;  ///< animated connecting piece
  sky::Ref<sky::GameObject> container;   ///< animated container
  void OnTriggerEnter(sky::Collider* other) override;
  static void reflect(sky::Reflect<connect>& r) {
    SKY_FIELD(r, connection);
    SKY_FIELD(r, container);
  }
};

/// Starts the "barrier" animator on any entry.
class collsion : public sky::Behaviour {
 public:
  void OnTriggerEnter(sky::Collider* other) override;
  static void reflect(sky::Reflect<collsion>&) {}
};

/// Sends the helicopter up when the bike enters.
class heli_active : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> heli;  ///< object holding a (disabled) heli script
  void OnTriggerEnter(sky::Collider* other) override;
  static void reflect(sky::Reflect<heli_active>& r) { SKY_FIELD(r, heli); }
};

/// Climbs straight up at 1 m per second of game time while enabled.
class heli : public sky::Behaviour {
 public:
  void Update() override;
  static void reflect(sky::Reflect<heli>&) {}
};

/// Marks a container that rises; the motion is its animator's.
class containerup : public sky::Behaviour {
 public:
  static void reflect(sky::Reflect<containerup>&) {}
};

}  // namespace game::course
