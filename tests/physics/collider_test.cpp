// SPDX-License-Identifier: MIT
// Collider shapes, compounds on child objects, static colliders moved by code,
// the enable flag and triangle meshes.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "physics/physics_fixture.h"

namespace {

using namespace physicstest;

// Bullet's allocations while counting is on.
long bulletAllocs = 0;
void* countingAlloc(size_t n) {
  ++bulletAllocs;
  return std::malloc(n);
}
void plainFree(void* p) { std::free(p); }

struct ColliderTest : PhysicsFixture {
  float topUnder(glm::vec3 above) {
    auto hit = world->raycast(above, {0, -1, 0}, 100);
    return hit ? hit->point.y : -1e9f;
  }
};

TEST_F(ColliderTest, EachShapeIsHitWhereItsTopIs) {
  struct Case {
    const char* name;
    float top;  // expected top under x
  } cases[] = {{"box", 1.5f}, {"sphere", 1.75f}, {"capsule", 2.0f}, {"convex", 1.2f}, {"mesh", 0.7f}};
  float x = 0;
  for (const Case& c : cases) {
    sky::GameObject* g = object(c.name, {x, 1, 0});
    std::string n = c.name;
    if (n == "box") add<sky::BoxCollider>(g)->size = {1, 1, 1};
    if (n == "sphere") {
      auto* s = add<sky::SphereCollider>(g);
      s->radius = 0.5f;
      s->center = {0, 0.25f, 0};
    }
    if (n == "capsule") {
      auto* s = add<sky::CapsuleCollider>(g);
      s->radius = 0.25f;
      s->height = 2.0f;
    }
    if (n == "convex")
      add<sky::ConvexCollider>(g)->points = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.5f}, {0, 0.2f, 0}};
    if (n == "mesh") {
      auto* m = add<sky::MeshCollider>(g);
      m->vertices = {{-1, -0.3f, -1}, {1, -0.3f, -1}, {1, -0.3f, 1}, {-1, -0.3f, 1}};
      m->indices = {0, 1, 2, 0, 2, 3};
    }
    EXPECT_NEAR(topUnder({x, 10, 0}), c.top, 0.02f) << c.name;
    x += 5;
  }
}

TEST_F(ColliderTest, ChildCollidersCompoundIntoTheBodyAbove) {
  ground();
  sky::GameObject* root = object("Root", {0, 3, 0});
  sky::Rigidbody* b = body(root, 10);
  sky::GameObject* arm = object("Arm", {0, -1, 0}, root);
  auto* box = add<sky::BoxCollider>(arm);
  box->size = {1, 1, 1};
  step(150);
  // The child's box (1 m below the root) stands on the ground: root at 1.5.
  EXPECT_NEAR(root->transform().position().y, 1.5f, 0.03f);
  auto hit = world->raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box);
  EXPECT_EQ(hit->rigidbody, b);
  EXPECT_EQ(hit->gameObject(), arm);
  EXPECT_EQ(hit->root(), &root->transform());
  EXPECT_EQ(box->attachedRigidbody(), b);
}

TEST_F(ColliderTest, StaticColliderFollowsItsTransform) {
  sky::GameObject* g = object("Wall", {0, 0, 0});
  add<sky::BoxCollider>(g);
  EXPECT_NEAR(topUnder({0, 10, 0}), 0.5f, 1e-3f);
  g->transform().setPosition({5, 2, 0});
  step();
  EXPECT_LT(topUnder({0, 10, 0}), -1e8f);
  EXPECT_NEAR(topUnder({5, 10, 0}), 2.5f, 1e-3f);
}

// A static box under two parents at x = 3, moved after the world has seen it: every kind of
// write that moves it in the world (its own, a parent's, a grandparent's, a new parent) moves
// what rays hit, and the old place is empty.
TEST_F(ColliderTest, StaticColliderFollowsEveryWayItsPoseChanges) {
  using T = sky::Transform;
  struct Case {
    const char* name;
    glm::vec3 parentAt, boxAt;  // local positions (the grandparent and the spare parent at 0 and x = 3)
    glm::vec3 after;            // where the box is then
    void (*move)(T& box, T& parent, T& grand, T& spare);
  } cases[] = {
      {"own local position", {0, 0, 0}, {3, 0, 0}, {6, 0, 0}, [](T& b, T&, T&, T&) { b.setLocalPosition({6, 0, 0}); }},
      {"own world position", {0, 0, 0}, {3, 0, 0}, {6, 0, 0}, [](T& b, T&, T&, T&) { b.setPosition({6, 0, 0}); }},
      {"own translate", {0, 0, 0}, {3, 0, 0}, {6, 0, 0}, [](T& b, T&, T&, T&) { b.translate({3, 0, 0}); }},
      {"parent's position", {0, 0, 0}, {3, 0, 0}, {6, 0, 0}, [](T&, T& p, T&, T&) { p.setLocalPosition({3, 0, 0}); }},
      {"parent's turn", {3, 0, -3}, {0, 0, 3}, {6, 0, -3}, [](T&, T& p, T&, T&) { p.rotate({0, 90, 0}); }},
      {"parent's Euler angles", {3, 0, -3}, {0, 0, 3}, {6, 0, -3}, [](T&, T& p, T&, T&) { p.setLocalEulerAngles({0, 90, 0}); }},
      {"parent's scale", {0, 0, 0}, {3, 0, 0}, {6, 0, 0}, [](T&, T& p, T&, T&) { p.setLocalScale({2, 1, 1}); }},
      {"grandparent's pose", {0, 0, 0}, {3, 0, 0}, {6, 0, 0},
       [](T&, T&, T& g, T&) { g.setPositionAndRotation({3, 0, 0}, glm::quat(1, 0, 0, 0)); }},
      {"new parent", {0, 0, 0}, {3, 0, 0}, {6, 0, 0}, [](T& b, T&, T&, T& o) { b.setParent(&o, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sky::GameObject* grand = object("Grand");
    sky::GameObject* parent = object("Parent", c.parentAt, grand);
    sky::GameObject* box = object("Box", c.boxAt, parent);
    sky::GameObject* spare = object("Spare", {3, 0, 0});
    add<sky::BoxCollider>(box);
    step();
    EXPECT_NEAR(topUnder({3, 10, 0}), 0.5f, 1e-3f);
    c.move(box->transform(), parent->transform(), grand->transform(), spare->transform());
    step();
    EXPECT_LT(topUnder({3, 10, 0}), -1e8f);
    EXPECT_NEAR(topUnder(c.after + glm::vec3(0, 10, 0)), 0.5f, 1e-3f);
    scene().destroy(grand);
    scene().destroy(spare);
    engine->frame(kStep);
  }
}

// A static piece moved by code after it has sat still for a while meets bodies where it is
// now, and no longer holds them where it was.
TEST_F(ColliderTest, MovedStaticColliderCollidesWhereItIsNow) {
  struct Case {
    const char* name;
    glm::vec3 from, to;  // the piece's centre before and after the move
    float bodyY;         // where the body starts, above the origin
    bool held;           // whether the body ends resting on the piece's top (y = 0.5)
  } cases[] = {
      {"moved under a falling body", {20, 0, 0}, {0, 0, 0}, 3.0f, true},
      {"moved out from under a resting body", {0, 0, 0}, {20, 0, 0}, 1.0f, false},
      {"slid along under a resting body", {0, 0, 0}, {1, 0, 0}, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sky::GameObject* piece = object("Piece", c.from);
    add<sky::BoxCollider>(piece)->size = {4, 1, 4};
    step(10);  // long enough for the world to treat it as settled
    sky::GameObject* crate = object("Crate", {0, c.bodyY, 0});
    add<sky::BoxCollider>(crate);
    sky::Rigidbody* b = body(crate);
    step(25);
    piece->transform().setPosition(c.to);
    step(25);
    if (c.held) EXPECT_NEAR(b->position().y, 1.0f, 0.05f);
    else EXPECT_LT(b->position().y, 0.0f);  // falling through where the top was
    scene().destroy(piece);
    scene().destroy(crate);
    engine->frame(kStep);
  }
}

// Bullet allocates when a body's pair with a piece is made: a body hopping a little above a
// piece (a bike over a crest) keeps its pair, so hopping along allocates nothing.
TEST_F(ColliderTest, HoppingAlongAPieceAllocatesNothingInBullet) {
  ground();
  sky::GameObject* g = object("Ball", {0, 0.5f, 0});
  add<sky::SphereCollider>(g);
  sky::Rigidbody* b = body(g);
  float highest = 0;
  auto hops = [&](int n) {
    for (int i = 0; i < n; ++i) {
      b->setVelocity({1, 2.5f, 0});  // about 0.3 m up, down again in half a second
      for (int s = 0; s < 26; ++s) {
        step();
        highest = std::max(highest, b->position().y);
      }
    }
  };
  hops(5);  // Bullet's pools and arrays grow to size
  bulletAllocs = 0;
  btAlignedAllocSetCustom(countingAlloc, plainFree);
  hops(10);
  btAlignedAllocSetCustom(nullptr, nullptr);
  EXPECT_EQ(bulletAllocs, 0);
  EXPECT_GT(highest, 0.7f);            // clear of the piece's bounds, margin aside
  EXPECT_LT(b->position().y, 0.6f);    // and back on it
}

TEST_F(ColliderTest, DisabledColliderIsGoneUntilEnabled) {
  sky::GameObject* g = object("Box");
  auto* c = add<sky::BoxCollider>(g);
  c->setEnabled(false);
  EXPECT_FALSE(world->raycast({0, 10, 0}, {0, -1, 0}, 20));
  c->setEnabled(true);
  EXPECT_TRUE(world->raycast({0, 10, 0}, {0, -1, 0}, 20));
  g->setActive(false);
  EXPECT_FALSE(world->raycast({0, 10, 0}, {0, -1, 0}, 20));
}

TEST_F(ColliderTest, MeshByNameComesFromTheMeshSource) {
  world->meshSource = [](std::string_view name, const std::vector<float>& params, sky::CollisionMesh& out) {
    if (name != "slab") return false;
    float h = params.empty() ? 0 : params[0];
    out.vertices = {{-1, h, -1}, {1, h, -1}, {1, h, 1}, {-1, h, 1}};
    out.indices = {0, 1, 2, 0, 2, 3};
    return true;
  };
  auto* m = add<sky::MeshCollider>(object("Slab"));
  m->mesh = "slab";
  m->params = {0.4f};
  EXPECT_NEAR(topUnder({0, 10, 0}), 0.4f, 1e-3f);
  auto* unknown = add<sky::MeshCollider>(object("Nothing", {5, 0, 0}));
  unknown->mesh = "no-such-mesh";
  EXPECT_LT(topUnder({5, 10, 0}), -1e8f);  // logged, stays empty
}

TEST_F(ColliderTest, BadTriangleIndicesAreSkippedNotFatal) {
  auto* m = add<sky::MeshCollider>(object("Broken"));
  m->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  m->indices = {0, 1, 2, 0, 2, 99, 3};
  EXPECT_NEAR(topUnder({0.5f, 10, -0.5f}), 0.0f, 1e-3f);  // the good triangle
  EXPECT_LT(topUnder({-0.5f, 10, 0.5f}), -1e8f);            // the bad one is not there
}

}  // namespace
