// SPDX-License-Identifier: MIT
// Trigger overlaps and touching pairs after each step; new ones become events,
// sent after the step, once per entry.
#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace sky::physics_detail {

namespace {

/// Solid pairs count as touching while a contact point is closer than this (m).
constexpr float kTouchDistance = 0.01f;

// Null for a collider that belongs to no body, so Collision::rigidbody stays null when the other
// side is static ground.
Rigidbody* bodyComponent(const Collider* c) {
  BodyProxy* b = WorldImpl::proxyBodyOf(c);
  return b ? b->body : nullptr;
}

// Uses the speed syncBodyIn stored before the Bullet step. By the time contacts are collected the
// solver has already changed the bodies' own velocities, so reading those would lose the impact
// speed. A collider without a body counts as standing still.
glm::vec3 velocityBefore(const Collider* c) {
  BodyProxy* b = WorldImpl::proxyBodyOf(c);
  return b ? b->velocityBefore : glm::vec3(0.0f);
}

// Fills one side's view of a pair. The velocity is the other's as seen from self: a body at 10 m/s
// along x meeting a static wall gets -10 along x. Event slots are reused, so the contacts of an
// earlier event have to be cleared here.
void describe(Collision& out, const Collider* other, glm::vec3 selfVelocity, glm::vec3 otherVelocity) {
  out.collider = const_cast<Collider*>(other);
  out.rigidbody = bodyComponent(other);
  out.gameObject = &other->gameObject();
  out.relativeVelocity = otherVelocity - selfVelocity;
  out.contacts.clear();
}

// Sends `call` to every behaviour of `g` (disabled ones too, as physics events do). Indexes,
// because a handler may add components.
template <class Fn>
void toBehaviours(GameObject* g, Fn&& call) {
  if (!g || !g->alive() || !g->activeInHierarchy()) return;
  for (size_t i = 0; i < g->components().size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(g->components()[i].get()))
      if (b->alive()) call(*b);
}

// The collider's object and, when another, the object of its rigid body.
void receivers(const Collider& c, GameObject*& own, GameObject*& body) {
  own = &c.gameObject();
  Rigidbody* r = c.attachedRigidbody();
  // Null when the rigid body sits on the collider's own object, which would otherwise be called
  // twice for one event.
  body = r && &r->gameObject() != own ? &r->gameObject() : nullptr;
}

}  // namespace

BodyProxy* WorldImpl::proxyBodyOf(const Collider* c) { return c && c->proxy_ ? c->proxy_->body : nullptr; }

// Slots are reused from step to step and the vector only grows. The returned reference holds until
// the next call, which may reallocate; collectContacts therefore finishes one event before asking
// for another. Events add up over several steps until dispatchEvents sets the count back to 0.
Event& WorldImpl::nextEvent() {
  if (eventCount == events.size()) events.emplace_back();
  return events[eventCount++];
}

// Runs after the Bullet step. Gathers this step's pairs, sorts them and compares them with the
// last step's lists, so only a pair absent from the last step makes an event.
void WorldImpl::collectContacts() {
  seen.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Bullet keeps points whose surfaces are slightly apart. With a gap of 0.005 m a solid pair
      // counts as touching, but a trigger pair does not: it needs a distance of 0 or less.
      if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
      const Collider* ca = colliderOf(a, pt.m_index0);
      const Collider* cb = colliderOf(b, pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      // Ordering by address gives a pair the same key whichever body Bullet lists first, so it
      // matches across manifolds and steps.
      PairKey key = ca < cb ? PairKey{ca, cb} : PairKey{cb, ca};
      seen.push_back({key, trigger, m});
    }
  }
  // Sorting puts equal pairs side by side for std::unique and, since the loop below keeps this
  // order, leaves the stored lists sorted for the next step's binary search.
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end(),
                         [](const PairSeen& x, const PairSeen& y) { return x.trigger == y.trigger && x.key == y.key; }),
             seen.end());

  for (bool trigger : {false, true}) {
    std::vector<PairKey>& before = trigger ? triggerPairs : contactPairs;
    scratch.clear();
    for (const PairSeen& s : seen) {
      if (s.trigger != trigger) continue;
      scratch.push_back(s.key);
      // Still touching since the last step: no new event. A pair that parts for a step drops out
      // of the list and raises an event again when it returns.
      if (std::binary_search(before.begin(), before.end(), s.key)) continue;
      Event& e = nextEvent();
      e.trigger = trigger;
      e.a.reset(const_cast<Collider*>(s.key.a));
      e.b.reset(const_cast<Collider*>(s.key.b));
      glm::vec3 va = velocityBefore(s.key.a), vb = velocityBefore(s.key.b);
      describe(e.forA, s.key.b, va, vb);
      describe(e.forB, s.key.a, vb, va);
      if (trigger) continue;
      // The key's order is by address and says nothing about Bullet's order, so find which side A
      // is. The first test matches a collider with an object of its own, the second a child of a
      // body's compound.
      bool aIsBody0 = colliderOf(s.manifold->getBody0(), -1) == s.key.a ||
                      (proxyBodyOf(s.key.a) && bodyOf(s.manifold->getBody0()) == proxyBodyOf(s.key.a));
      for (int j = 0; j < s.manifold->getNumContacts(); ++j) {
        const btManifoldPoint& pt = s.manifold->getContactPoint(j);
        if (pt.getDistance() > kTouchDistance) continue;
        glm::vec3 p = (gl(pt.getPositionWorldOnA()) + gl(pt.getPositionWorldOnB())) * 0.5f;
        glm::vec3 normalOnB = gl(pt.m_normalWorldOnB);  // from body1 towards body0
        // Each side gets the normal pointing towards itself: for a box resting on the ground, up
        // in the box's contacts and down in the ground's.
        glm::vec3 towardsA = aIsBody0 ? normalOnB : -normalOnB;
        e.forA.contacts.push_back({p, towardsA});
        e.forB.contacts.push_back({p, -towardsA});
      }
    }
    before.swap(scratch);
  }
}

void WorldImpl::dispatchEvents() {
  for (size_t i = 0; i < eventCount; ++i) {
    Event& e = events[i];
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    // An earlier handler may have removed one of the two since the step, so both are looked up
    // again for each event.
    if (!a || !b) continue;
    GameObject *aOwn, *aBody, *bOwn, *bBody;
    receivers(*a, aOwn, aBody);
    receivers(*b, bOwn, bBody);
    if (e.trigger) {
      auto send = [&](GameObject* g, const Ref<Collider>& other) {
        toBehaviours(g, [&](Behaviour& beh) {
          // Looked up before each call, because the behaviour called just before may have
          // destroyed the other collider.
          if (Collider* o = other.get()) beh.OnTriggerEnter(o);
        });
      };
      send(aOwn, e.b);
      send(aBody, e.b);
      send(bOwn, e.a);
      send(bBody, e.a);
    } else {
      auto send = [&](GameObject* g, const Collision& c, const Ref<Collider>& other) {
        toBehaviours(g, [&](Behaviour& beh) {
          if (other.get()) beh.OnCollisionEnter(c);
        });
      };
      send(aOwn, e.forA, e.b);
      send(aBody, e.forA, e.b);
      send(bOwn, e.forB, e.a);
      send(bBody, e.forB, e.a);
    }
  }
  // Lets go of the colliders but keeps the slots, with the storage of their contact lists, for the
  // next events.
  for (size_t i = 0; i < eventCount; ++i) {
    events[i].a.reset();
    events[i].b.reset();
  }
  eventCount = 0;
}

}  // namespace sky::physics_detail
