// SPDX-License-Identifier: MIT
// One physics step of a two-wheeled bike on a course-like triangle mesh (about
// 2,000 triangles), in one world: our wheel colliders under the game's bike
// controller (its FixedUpdate work included) against Bullet's own raycast
// vehicle with two wheels. Both run through the same PhysicsWorld step, so the
// ratio compares the wheel models and their ground queries. Bullet's
// allocations inside the timed loop are counted and the heap's growth measured.
// Bullet allocates when a pair of objects starts to overlap (a new collision
// algorithm): the bike leaving the mesh's bounds over a crest and coming back
// shows up in bullet_allocs; a step over the same pairs allocates nothing.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bike/BikeControl.h"
#include "bike/register_bike.h"
#include "platform/anim/register_anim.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/register_core.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui_events.h"
#include "summary.h"
#include "wiring/wiring.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kStepsPerRun = 400;  // then both rigs go back to the start: the course is 320 m long
constexpr int64_t kCountedIterations = 25 * kStepsPerRun;  // shortest run the ratio uses (steps)

// Bullet's allocations while counting is on (its allocator hook covers every Bullet object).
long bulletAllocations = 0;
bool countingBullet = false;
void* countedAlloc(size_t n) {
  if (countingBullet) ++bulletAllocations;
  return std::malloc(n);
}
void countedFree(void* p) { std::free(p); }

// Time per step of every run of each benchmark (one per repetition).
std::vector<double> nsOurs, nsRaycast;

// Height of the rolling course at (x, z) (m).
float courseHeight(float x, float z) { return 1.5f * std::sin(z * 0.05f) * std::cos(x * 0.04f); }
const float kStartZ = -150.0f;
const float kStartY = courseHeight(0, kStartZ);

// Rolling ground: 32 × 32 quads over 320 m, heights within ±1.5 m, 2,048 triangles.
void addCourse(sky::Scene& s) {
  auto* mesh = s.createObject("Course")->addComponent<sky::MeshCollider>();
  const int cells = 32;
  const float size = 10.0f;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float px = (x - cells / 2) * size, pz = (z - cells / 2) * size;
      mesh->vertices.push_back({px, courseHeight(px, pz), pz});
    }
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      int i = z * (cells + 1) + x;
      mesh->indices.insert(mesh->indices.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
    }
}

// Bullet's ray vehicle, its rays filtered so they never hit its own chassis.
struct ChassisFilteredRaycaster : btVehicleRaycaster {
  ChassisFilteredRaycaster(btDynamicsWorld& w, const btCollisionObject& chassis) : world(&w), chassis(&chassis) {}
  struct Ray : btCollisionWorld::ClosestRayResultCallback {
    Ray(const btVector3& a, const btVector3& b, const btCollisionObject* self) : ClosestRayResultCallback(a, b), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != self && o->hasContactResponse();
    }
    const btCollisionObject* self;
  };
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    Ray ray(from, to, chassis);
    world->rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btCollisionObject*>(ray.m_collisionObject);
  }
  btDynamicsWorld* world;
  const btCollisionObject* chassis;
};

struct RaycastBike {
  explicit RaycastBike(btDiscreteDynamicsWorld& world) : world(world), shape(btVector3(0.18f, 0.28f, 0.75f)) {
    btVector3 inertia;
    shape.calculateLocalInertia(250, inertia);
    chassis = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(250, nullptr, &shape, inertia));
    chassis->setAngularFactor(btVector3(1, 1, 0));  // two wheels in line: keep it from falling over
    chassis->setActivationState(DISABLE_DEACTIVATION);
    raycaster = std::make_unique<ChassisFilteredRaycaster>(world, *chassis);
    tuning.m_suspensionStiffness = 35000.0f / 125.0f;  // per kg of the chassis share, as Bullet counts it
    tuning.m_suspensionDamping = 4.0f;
    tuning.m_suspensionCompression = 3.0f;
    tuning.m_maxSuspensionTravelCm = 20;
    tuning.m_frictionSlip = 1.5f;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    for (float z : {0.7f, -0.7f})
      vehicle->addWheel(btVector3(0, -0.1f, z), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.2f, 0.3f, tuning, z > 0);
  }
  void join() {
    world.addRigidBody(chassis.get(), 2, 0x1f);  // the dynamic bodies' group of our world
    world.addAction(vehicle.get());
  }
  void leave() {
    world.removeAction(vehicle.get());
    world.removeRigidBody(chassis.get());
  }
  void place(btVector3 p) {
    chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
    chassis->setInterpolationWorldTransform(chassis->getWorldTransform());
    chassis->setLinearVelocity(btVector3(0, 0, 0));
    chassis->setAngularVelocity(btVector3(0, 0, 0));
    vehicle->resetSuspension();
  }
  btDiscreteDynamicsWorld& world;
  btBoxShape shape;
  std::unique_ptr<btRigidBody> chassis;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<ChassisFilteredRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
};

struct Course {
  sky::TypeRegistry types;
  std::unique_ptr<sky::PrefStore> prefs = sky::PrefStore::openInMemory();
  std::unique_ptr<sky::Engine> engine;
  std::unique_ptr<sky::ContentLibrary> content;
  sky::PhysicsWorld* world = nullptr;
  bike::BikeControl* bike = nullptr;
  std::unique_ptr<RaycastBike> rival;
  bool ready = false;

  Course() {
    btAlignedAllocSetCustom(countedAlloc, countedFree);
    wiring::registerAllTypes(types);
    engine = std::make_unique<sky::Engine>(types, *prefs);
    sky::installUi(*engine);
    sky::installAnimation(*engine);
    sky::installPhysics(*engine);
    content = std::make_unique<sky::ContentLibrary>(*engine, std::filesystem::path(__FILE__).parent_path().parent_path() / "content");
    engine->setContent(content.get());
    std::string err;
    if (!engine->loadSceneNow(2, [](sky::Scene& s, std::string&) { return addCourse(s), true; }, &err)) return;
    sky::GameObject* prefab = content->templateRoot("bikes/bike1", err);
    if (!prefab) {
      std::fprintf(stderr, "bike template: %s\n", err.c_str());
      return;
    }
    engine->instantiate(*prefab, {0, kStartY + 0.9f, kStartZ}, glm::quat(1, 0, 0, 0));
    world = engine->scene().system<sky::PhysicsWorld>();
    engine->frame(kStep);  // wakes and starts the bike
    bike = engine->findObjectOfType<bike::BikeControl>();
    rival = std::make_unique<RaycastBike>(world->bulletWorld());
    ready = bike && world;
  }

  // One physics step the way the engine runs it: FixedUpdate, the world's step, its events.
  void stepOurs() {
    sky::Time& t = engine->time();
    t.inFixedStep = true;
    t.deltaTime = kStep;
    static_cast<sky::Behaviour*>(bike)->FixedUpdate();
    world->physicsStep(kStep);
    world->afterPhysicsStep();
    t.inFixedStep = false;
  }
  void stepRival() {
    world->physicsStep(kStep);
    world->afterPhysicsStep();
  }
  void placeOurs() {
    bike->transform().setPosition({0, kStartY + 0.9f, kStartZ});
    bike->transform().setRotation(glm::quat(1, 0, 0, 0));
    bike->myRigidbody->setVelocity(glm::vec3(0));
    bike->myRigidbody->setAngularVelocity(glm::vec3(0));
  }
};

Course& course() {
  static Course c;
  return c;
}

template <class Step, class Place>
void timedRun(benchmark::State& state, Step step, Place place, std::vector<double>& runs) {
  long heapBefore = static_cast<long>(mallinfo2().uordblks);
  bulletAllocations = 0;
  countingBullet = true;
  int n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    step();
    if (++n % kStepsPerRun == 0) place();
  }
  auto end = std::chrono::steady_clock::now();
  countingBullet = false;
  // Only runs over many laps of the course count for the ratio (the framework's short probes
  // measure a handful of steps from the start, which are not a ride).
  if (state.iterations() >= kCountedIterations)
    runs.push_back(std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(state.iterations()));
  state.counters["bullet_allocs"] = static_cast<double>(bulletAllocations);
  state.counters["heap_growth_B"] = static_cast<double>(static_cast<long>(mallinfo2().uordblks) - heapBefore);
}

void BM_BikeStep_WheelColliders(benchmark::State& state) {
  Course& c = course();
  if (!c.ready) return state.SkipWithError("course or bike did not load");
  c.rival->leave();
  c.bike->gameObject().setActive(true);
  c.engine->input().setAxisExternal("Vertical", 0.4f);  // ride: throttle through the automatic gearbox
  c.placeOurs();
  for (int i = 0; i < 100; ++i) c.stepOurs();  // settle; first ground contact spawns brake particles
  c.placeOurs();
  timedRun(state, [&] { c.stepOurs(); }, [&] { c.placeOurs(); }, nsOurs);
  state.counters["grounded"] = c.bike->grounded ? 1 : 0;
}
BENCHMARK(BM_BikeStep_WheelColliders)->Unit(benchmark::kMicrosecond);

void BM_BikeStep_BulletRaycastVehicle(benchmark::State& state) {
  Course& c = course();
  if (!c.ready) return state.SkipWithError("course or bike did not load");
  c.bike->gameObject().setActive(false);
  c.rival->join();
  auto place = [&] { c.rival->place(btVector3(0, kStartY + 0.75f, kStartZ)); };
  place();
  c.rival->vehicle->applyEngineForce(400, 1);
  for (int i = 0; i < 100; ++i) c.stepRival();
  place();
  timedRun(state, [&] { c.stepRival(); }, place, nsRaycast);
  c.rival->leave();
  c.bike->gameObject().setActive(true);
  int touching = 0;
  for (int i = 0; i < c.rival->vehicle->getNumWheels(); ++i) touching += c.rival->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
  state.counters["grounded"] = touching;
}
BENCHMARK(BM_BikeStep_BulletRaycastVehicle)->Unit(benchmark::kMicrosecond);

// The ratio of the fastest runs: this machine's speed changes under passing load from the
// host, and other work only ever adds time, so with many short interleaved repetitions
// (--benchmark_repetitions=20 --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true)
// the fastest run of each rig is the least disturbed and the ratio repeats within 0.01 where the
// medians' moves by 0.4. The medians are shown beside it.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

const bool summary = skybench::addSummary([] {
  if (nsOurs.empty() || nsRaycast.empty()) return;
  const double a = fastest(nsOurs), b = fastest(nsRaycast);
  if (a <= 0 || b <= 0) return;
  std::printf("bike/raycast-vehicle step ratio: %.2f (fastest of %zu and %zu runs: %.3f / %.3f us; medians %.3f / %.3f us)\n", a / b,
              nsOurs.size(), nsRaycast.size(), a / 1000, b / 1000, median(nsOurs) / 1000, median(nsRaycast) / 1000);
});

}  // namespace
