// SPDX-License-Identifier: MIT
#pragma once
// Inside the physics world: the Bullet objects behind each component and the
// bookkeeping of one step. Only the physics area's sources include this.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/collision.h"

namespace sky {
class Collider;
class GameObject;
class Transform;
class PhysicsWorld;
class Rigidbody;
class WheelCollider;
}  // namespace sky

namespace sky::physics_detail {

// Extra broadphase bounds around static solid pieces (m): a pair with a body within this of a
// piece's bounds stays alive. Costs a few hundred instructions a step for a body just above a
// piece; saves the compound pair being dropped and made again (two allocations) at each crest.
// Queries that pick a piece by its bounds take this back off (the wheels' ground look-up).
constexpr float kStaticBoundsWidening = 0.5f;

// Broadphase groups. Static and kinematic solids never meet each other; triggers meet
// whatever moves; a trigger on a body also meets static solids.
enum Group : int {
  kStaticGroup = 1,
  kDynamicGroup = 2,
  kKinematicGroup = 4,
  kStaticTriggerGroup = 8,
  kBodyTriggerGroup = 16,
};
int maskOf(int group);

// What a Bullet object's user index says its user pointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

inline btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform bt(glm::vec3 p, glm::quat q) { return btTransform(bt(q), bt(p)); }
// Inline: the step checks every body's result with these.
inline bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(glm::quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
// World pose of a transform in one walk up its parents (the transform's own getters build a
// matrix per level). Every pose the world compares goes through this, so equal means unmoved.
void worldPose(const Transform& t, glm::vec3& pos, glm::quat& rot);
// Pose of `g` in the frame of `frame` (rotation and translation; scale stays in the shapes).
void relativePose(const GameObject& g, const GameObject& frame, glm::vec3& pos, glm::quat& rot);

struct BodyProxy;

struct ColliderProxy {
  Collider* collider = nullptr;
  BodyProxy* body = nullptr;     // owner; nullptr = static (or not placed yet)
  int childIndex = -1;           // in the owner's compound; -1 when it has an object of its own
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders and all triggers
  glm::vec3 localPos{0.0f};      // pose in the owner's object frame, shape centre included
  glm::quat localRot{1, 0, 0, 0};
  glm::vec3 lastPos{0.0f};       // object's world pose last pushed to Bullet
  glm::quat lastRot{1, 0, 0, 0};
  std::uint64_t syncedAt = 0;    // Transform::currentStamp() when the pose was last compared
  bool trigger = false;          // isTrigger when placed
  bool placed = false;           // in Bullet (as an object of its own or a compound child)
  bool shapeDirty = true;
};

// Triangles of one mesh near a body's swept band, gathered from a box wider than one step
// needs, so the next steps' band tests read them instead of walking the mesh's tree again.
struct BandTriangles {
  const btCollisionObject* mesh = nullptr;  // nullptr: empty slot
  std::uint64_t generation = 0;             // WorldImpl::shapeGeneration when gathered
  btTransform pose;                         // the mesh's world pose then
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};       // the gathered box, in the mesh's frame (m)
  bool dense = false;                       // too many triangles there to keep: walk the tree
  std::vector<btVector3> corners;           // three per triangle, in the mesh's frame
};

struct BodyProxy {
  Rigidbody* body = nullptr;
  int id = 0;                    // shared by the body and its triggers, to keep them apart
  int depth = 0;                 // object depth, parents write back first
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<ColliderProxy*> children;  // compound order
  glm::vec3 unitInertia{0.1f};   // principal inertia per kg about the centre of mass (m²)
  glm::vec3 shapeCenter{0.0f};   // centre of the shapes in the object frame (m)
  glm::vec3 comApplied{0.0f};    // centre of mass the compound is built around (object frame, m)
  float massApplied = -1.0f;
  int constraintsApplied = -1;
  bool kinematicApplied = false;
  bool inWorld = false;
  bool dirty = true;             // compound and mass need rebuilding
  glm::vec3 writtenPos{0.0f};    // transform pose the body last wrote (or read)
  glm::quat writtenRot{1, 0, 0, 0};
  std::uint64_t writtenAt = 0;   // Transform stamp when that pose was read (0: not read since added)
  glm::vec3 velocityBefore{0.0f};// linear velocity before the step, for collision events
  glm::vec3 shapesBefore{0.0f};  // centre of the body's shapes before the step (world), for the sweep
  btVector3 shapesLo{0, 0, 0};   // bounds of the shapes in the compound's frame, taken once a step
  btVector3 shapesHi{0, 0, 0};
  bool shapesKnown = false;      // those bounds match the compound (cleared whenever it changes)
  float sweepRadius = 0.0f;      // sphere swept along fast moves so thin pieces stop the body (m)
  int groundedWheels = 0;        // wheels on the ground in the last step
  int groundedNow = 0;
  bool stepped = false;          // has been through at least one step
  bool idle = false;             // kinematic with no colliders: nothing to simulate, left out of Bullet
  bool movedByBody = false;      // kinematic moved by movePosition/moveRotation this step
  BandTriangles band[2];         // meshes near the swept band (two: a seam between pieces)
  int bandNext = 0;              // slot the next mesh gathered replaces
};

// A pair of colliders touching or overlapping this step.
struct PairKey {
  const Collider* a;
  const Collider* b;
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
  bool operator<(const PairKey& o) const { return a < o.a || (a == o.a && b < o.b); }
};
struct PairSeen {
  PairKey key;
  bool trigger;
  const btPersistentManifold* manifold;
  bool operator<(const PairSeen& o) const { return trigger != o.trigger ? trigger < o.trigger : key < o.key; }
};

struct Event {
  bool trigger = false;
  Ref<Collider> a, b;
  Collision forA;  // describes b, for a's side
  Collision forB;  // describes a, for b's side
};

struct GroundContact {
  glm::vec3 point{0.0f};   // contact on the ground (world)
  glm::vec3 normal{0.0f};  // ground normal, towards the wheel
  float travel = 0;        // wheel centre below full compression along the suspension (m)
  const btCollisionObject* object = nullptr;
};

struct GroundPatch;  // triangles a wheel gathered around it (world_wheels.cpp)
GroundPatch* newGroundPatch();

// Bullet's world without the per-step work our scenes never need (world_step.cpp): the
// bounds of our static colliders are renewed when the world moves them, not every step;
// no predictive contacts while no body asks for Bullet's own CCD; no damping pass for
// undamped bodies (drag is ours).
struct StepWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;

 protected:
  void predictUnconstraintMotion(btScalar dt) override;
  void createPredictiveContacts(btScalar dt) override;
};

struct WorldImpl {
  explicit WorldImpl(PhysicsWorld& owner);
  ~WorldImpl();

  // Structure (world_structure.cpp)
  void refresh();
  void unplace(ColliderProxy& p);
  void forgetPairs(const Collider* c);
  BodyProxy* ownerOf(const Collider& c) const;
  bool buildShape(ColliderProxy& p, bool dynamicBody);
  void placeOwn(ColliderProxy& p);
  void rebuildBody(BodyProxy& b);
  void applySettings(BodyProxy& b, bool force);
  void shiftCenterOfMass(BodyProxy& b, glm::vec3 com);
  void updateChildPoses(BodyProxy& b);
  // Step (world_step.cpp)
  void syncBodyIn(BodyProxy& b, float dt);
  void syncObjects();
  void syncBodyOut(BodyProxy& b, float dt);
  void sweepFastBody(BodyProxy& b);
  glm::vec3 shapesCentre(const BodyProxy& b) const;
  void renewBounds(ColliderProxy& p);
  void writeBack();
  // Wheels (world_wheels.cpp)
  void stepWheel(WheelCollider& w, float dt);
  bool findGround(const btCollisionObject& self, glm::vec3 mount, glm::vec3 up, glm::vec3 forward, float radius,
                  float travelMax, float heading, const glm::vec3* lastContact, GroundPatch& patch, GroundContact& out);
  // Contacts (world_contacts.cpp)
  void collectContacts();
  void dispatchEvents();
  Event& nextEvent();
  static BodyProxy* proxyBodyOf(const Collider* c);

  PhysicsWorld* owner;

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<btOverlapFilterCallback> filter;
  btSphereShape wheelSphere{0.5f};
  btSphereShape fastBodySphere{0.5f};  // swept ahead of a fast body, at its thickness

  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  std::vector<std::unique_ptr<BodyProxy>> bodies;  // sorted by depth when structure changes
  std::vector<WheelCollider*> wheels;
  bool structureDirty = true;
  std::uint64_t shapeGeneration = 0;  // renewed whenever a shape is built or an object placed or removed
  void bumpShapeGeneration();
  std::uint64_t staticBoundsStamp = 0;  // renewed whenever a static solid piece's bounds are set
  int nextBodyId = 1;

  std::vector<PairKey> triggerPairs, contactPairs;  // last step's, sorted
  std::vector<PairSeen> seen;                       // this step's, scratch
  std::vector<PairKey> scratch;
  std::vector<Event> events;
  size_t eventCount = 0;
  glm::vec3 gravityApplied{0.0f, -9.81f, 0.0f};
};

// Collider and body of a Bullet object (child index for compounds, -1 if none).
Collider* colliderOf(const btCollisionObject* o, int childIndex);
BodyProxy* bodyOf(const btCollisionObject* o);

}  // namespace sky::physics_detail
