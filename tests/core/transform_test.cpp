// SPDX-License-Identifier: MIT
// World values read through a chain of parents: the same numbers the full 4x4 matrix
// products give, to the last bit, so a faster path leaves every recorded ride as it was.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>

#include "fixture.h"
#include "platform/math/rotation.h"

using namespace sky;

namespace {

struct Level {
  glm::vec3 position;
  glm::vec3 euler;  // degrees
  glm::vec3 scale;
};

// The world matrix as translate, rotate and scale matrices multiplied down the chain.
glm::mat4 matrixProduct(const Transform& t) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation());
  m = glm::scale(m, t.localScale());
  return t.parent() ? matrixProduct(*t.parent()) * m : m;
}

struct TransformChainTest : ::testing::Test, skytest::EngineFixture {
  void SetUp() override { start(); }
  Transform& build(const std::vector<Level>& levels) {
    GameObject* parent = nullptr;
    for (const Level& l : levels) {
      parent = engine->scene().createObject("level", parent);
      parent->transform().setLocalPosition(l.position);
      parent->transform().setLocalRotation(euler(l.euler));
      parent->transform().setLocalScale(l.scale);
    }
    return parent->transform();
  }
  // The turned three-level chain the kept-value cases change: its leaf.
  Transform& threeLevels() {
    return build({{{1, 2, 3}, {10, 20, 30}, {1, 1, 1}},
                  {{0, 0.5f, 0.7f}, {-12, 3, 0}, {1, 1, 1}},
                  {{0.2f, -0.4f, 0.1f}, {0, 0, 90}, {1, 1, 1}}});
  }
};

TEST_F(TransformChainTest, WorldValuesAreTheMatrixProductsExactly) {
  const std::vector<std::vector<Level>> chains = {
      {{{1.5f, -2.25f, 3.1f}, {10, 20, 30}, {1, 1, 1}}},
      {{{-152.3f, 1.37f, -149.9f}, {3.7f, 171.2f, -0.4f}, {1, 1, 1}}, {{0, 0.6f, 0.05f}, {-11.3f, 0, 0}, {1, 1, 1}}},
      // the bike's depth: root, body, handlebar, axle, wheel
      {{{0.1f, 1.9f, -150.0f}, {2.2f, 0.3f, 1.1f}, {1, 1, 1}},
       {{0, 0.25f, 0}, {-4.5f, 0, 0.7f}, {1, 1, 1}},
       {{0, 0.55f, 0.72f}, {24, 13.5f, 0}, {1, 1, 1}},
       {{0, -0.41f, 0.08f}, {0, 0, 0}, {1, 1, 1}},
       {{0, 0, 0}, {297.3f, 0, 0}, {1, 1, 1}}},
      // scaled and mirrored levels
      {{{5, 0, -5}, {0, 45, 0}, {2, 0.5f, 3}}, {{1, 2, 3}, {33, -71, 12}, {-1, 1, 1}}, {{0.3f, 0.3f, 0.3f}, {90, 0, 0}, {0.25f, 4, 1}}},
  };
  const glm::vec3 point(0.37f, -1.21f, 2.93f);
  for (size_t i = 0; i < chains.size(); ++i) {
    SCOPED_TRACE("chain " + std::to_string(i));
    Transform& t = build(chains[i]);
    const glm::mat4 full = matrixProduct(t);
    EXPECT_EQ(t.localToWorld(), full) << glm::to_string(t.localToWorld()) << "\nvs " << glm::to_string(full);
    const glm::vec3 at = t.parent() ? glm::vec3(matrixProduct(*t.parent()) * glm::vec4(t.localPosition(), 1.0f))
                                    : t.localPosition();
    EXPECT_EQ(t.position(), at) << glm::to_string(t.position()) << " vs " << glm::to_string(at);
    EXPECT_EQ(t.transformPoint(point), glm::vec3(full * glm::vec4(point, 1.0f)));
    EXPECT_EQ(t.inverseTransformPoint(t.transformPoint(point)), glm::vec3(glm::inverse(full) * (full * glm::vec4(point, 1.0f))));
  }
}

// The world rotation as the local rotations composed down the chain.
glm::quat rotationProduct(const Transform& t) {
  return t.parent() ? glm::normalize(rotationProduct(*t.parent()) * t.localRotation()) : t.localRotation();
}

// World values are kept between reads: every kind of change above or at the read transform must
// show in the next read, exactly as a fresh product down the chain gives it.
TEST_F(TransformChainTest, KeptWorldValuesFollowEveryChange) {
  struct Case {
    const char* name;
    void (*change)(Transform& root, Transform& mid, Transform& leaf, Transform& other);
  };
  const Case cases[] = {
      {"root local position", [](Transform& r, Transform&, Transform&, Transform&) { r.setLocalPosition({4, -1, 7}); }},
      {"root local rotation", [](Transform& r, Transform&, Transform&, Transform&) { r.setLocalRotation(euler({5, 80, -3})); }},
      {"middle local scale", [](Transform&, Transform& m, Transform&, Transform&) { m.setLocalScale({2, 1, 0.5f}); }},
      {"middle world position", [](Transform&, Transform& m, Transform&, Transform&) { m.setPosition({-3, 2, 9}); }},
      {"middle world rotation", [](Transform&, Transform& m, Transform&, Transform&) { m.setRotation(euler({0, -35, 12})); }},
      {"root turned about itself", [](Transform& r, Transform&, Transform&, Transform&) { r.rotate({0, 1, 0}, 27.0f); }},
      {"middle Euler angles", [](Transform&, Transform& m, Transform&, Transform&) { m.setLocalEulerAngles({15, 0, 40}); }},
      {"leaf moved to another parent",
       [](Transform&, Transform&, Transform& l, Transform& o) { l.setParent(&o, false); }},
      {"middle moved to another parent",
       [](Transform&, Transform& m, Transform&, Transform& o) { m.setParent(&o, false); }},
      {"leaf made a root", [](Transform&, Transform&, Transform& l, Transform&) { l.setParent(nullptr, false); }},
  };
  const glm::vec3 point(0.37f, -1.21f, 2.93f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& leaf = threeLevels();
    Transform& mid = *leaf.parent();
    Transform& root = *mid.parent();
    GameObject* other = engine->scene().createObject("other");
    other->transform().setLocalPosition({-20, 5, 1});
    other->transform().setLocalRotation(euler({0, 0, 60}));
    // Read first, so the values are kept, then change and read again.
    (void)leaf.position();
    (void)leaf.rotation();
    (void)leaf.localToWorld();
    const glm::mat4 before = leaf.localToWorld();
    c.change(root, mid, leaf, other->transform());
    const glm::mat4 full = matrixProduct(leaf);
    EXPECT_NE(full, before) << "the change should move the leaf";
    EXPECT_EQ(leaf.localToWorld(), full);
    EXPECT_EQ(leaf.transformPoint(point), glm::vec3(full * glm::vec4(point, 1.0f)));
    EXPECT_EQ(leaf.rotation(), rotationProduct(leaf));
    const glm::vec3 at = leaf.parent() ? glm::vec3(matrixProduct(*leaf.parent()) * glm::vec4(leaf.localPosition(), 1.0f))
                                       : leaf.localPosition();
    EXPECT_EQ(leaf.position(), at);
  }
}

// A change can reach a kept value through an ancestor that was read, and so brought up to date,
// before the kept value is read again: the bike's two wheels share the body and the first wheel's
// read renews it. The next read of the other branch must still see the change.
TEST_F(TransformChainTest, KeptWorldValuesFollowAChangeAnAncestorWasReadAfter) {
  struct Case {
    const char* name;
    void (*change)(Transform& root, Transform& mid);
    void (*readBetween)(Transform& mid, Transform& sibling);
  };
  const Case cases[] = {
      {"root moved, middle read", [](Transform& r, Transform&) { r.setLocalPosition({4, -1, 7}); },
       [](Transform& m, Transform&) { (void)m.localToWorld(), (void)m.rotation(); }},
      {"root turned, sibling read", [](Transform& r, Transform&) { r.setLocalRotation(euler({5, 80, -3})); },
       [](Transform&, Transform& s) { (void)s.position(), (void)s.rotation(); }},
      {"middle turned, sibling read", [](Transform&, Transform& m) { m.setLocalRotation(euler({0, -35, 12})); },
       [](Transform&, Transform& s) { (void)s.localToWorld(), (void)s.rotation(); }},
      {"root turned, root read", [](Transform& r, Transform&) { r.rotate({0, 1, 0}, 27.0f); },
       [](Transform& m, Transform&) { (void)m.parent()->localToWorld(), (void)m.parent()->rotation(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& leaf = threeLevels();
    Transform& mid = *leaf.parent();
    Transform& root = *mid.parent();
    Transform& sibling = engine->scene().createObject("sibling", &mid.gameObject())->transform();
    sibling.setLocalPosition({-0.2f, -0.4f, -0.6f});
    sibling.setLocalRotation(euler({0, 0, 30}));
    for (Transform* t : {&leaf, &sibling}) (void)t->localToWorld(), (void)t->rotation(), (void)t->position();
    const glm::mat4 before = leaf.localToWorld();
    c.change(root, mid);
    c.readBetween(mid, sibling);
    const glm::mat4 full = matrixProduct(leaf);
    EXPECT_NE(full, before) << "the change should move the leaf";
    EXPECT_EQ(leaf.localToWorld(), full);
    EXPECT_EQ(leaf.position(), glm::vec3(matrixProduct(mid) * glm::vec4(leaf.localPosition(), 1.0f)));
    EXPECT_EQ(leaf.rotation(), rotationProduct(leaf));
    EXPECT_EQ(sibling.localToWorld(), matrixProduct(sibling));
    EXPECT_EQ(sibling.rotation(), rotationProduct(sibling));
  }
}

}  // namespace
