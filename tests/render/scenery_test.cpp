// SPDX-License-Identifier: MIT
// Scenery descriptions and the landscape built from them: bad files are refused with the place
// named, and no layer ever puts geometry where the course runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content_json.h"
#include "platform/render/scenery/scenery_builder.h"
#include "platform/render/scenery/scenery_preset.h"

namespace {

// Feeds JSON text to the preset reader and the resulting presets to the landscape builder. The
// reader tests check both outcomes: a refusal with a message that points at the fault, or a preset
// with defaults filled in. The builder tests share one made-up course and a helper that makes a
// single-layer preset, then inspect the vertices of the batches that come back. The last test
// reads the real description files from the content folder.
struct BadPreset {
  const char* what;
  const char* json;
  const char* place;  ///< must appear in the message, after the file name
};

TEST(SceneryPreset, RefusesBadDescriptionsNamingThePlace) {
  // Each entry has one fault, so the expected place is unambiguous. Places are dotted paths with
  // indices from zero: the second layer is layers[1], and the upper end of its height pair would
  // be layers[1].height[1].
  const BadPreset cases[] = {
      {"unknown top key", R"({"skies": {}})", "skies: unknown key (known: sky, sun"},
      {"not an object", R"([1, 2])", "top level: expected an object"},
      {"bad sky colour", R"({"sky": {"zenith": "#12345"}})", "sky.zenith: expected a colour"},
      {"sun too low", R"({"sun": {"elevation": 2}})", "sun.elevation: 2 is outside 5 to 89"},
      {"fractional cloud count", R"({"clouds": {"count": 2.5}})", "clouds.count: expected a whole number"},
      {"cloud range reversed", R"({"clouds": {"size": [9, 3]}})", "clouds.size: min is above max"},
      {"layers not a list", R"({"layers": {"kind": "blocks"}})", "layers: expected a list"},
      {"layer without kind", R"({"layers": [{"block": 50}]})", "layers[0]: expected an object with a \"kind\""},
      {"unknown kind", R"({"layers": [{"kind": "blocks"}, {"kind": "volcano"}]})", "layers[1].kind: unknown kind \"volcano\""},
      {"key of another kind", R"({"layers": [{"kind": "trees", "block": 50}]})", "layers[0].block: unknown key"},
      {"pair out of range", R"({"layers": [{"kind": "mesas", "height": [10, 900]}]})", "layers[0].height[1]: 900 is outside"},
      {"number where a pair goes", R"({"layers": [{"kind": "trees", "height": 9}]})", "layers[0].height: expected [min, max]"},
      {"bad palette entry", R"({"layers": [{"kind": "blocks", "palette": ["#ffffff", "red"]}]})",
       "layers[0].palette[1]: expected a colour"},
  };
  for (const BadPreset& c : cases) {
    SCOPED_TRACE(c.what);
    sky::SceneryPreset preset;
    preset.cloudCount = 99;  // untouched on failure
    std::string error;
    EXPECT_FALSE(sky::readSceneryPreset(sky::Json::parse(c.json), "scenery/x.json", preset, error));
    // The file name, a colon and the place must appear in one piece; the wording after that is
    // free to change.
    EXPECT_NE(error.find(std::string("scenery/x.json: ") + c.place), std::string::npos) << error;
    EXPECT_EQ(preset.cloudCount, 99);
  }
}

TEST(SceneryPreset, ReadsValuesAndFillsDefaults) {
  // The "// " key shows that comments are accepted, although other unknown keys are refused.
  const auto json = sky::Json::parse(R"({"// ": "comment", "sky": {"horizon": "#ff8000"}, "clouds": {"count": 3},
    "layers": [{"kind": "trees", "count": 40, "palette": ["#00ff00"]}]})");
  sky::SceneryPreset p;
  std::string error;
  ASSERT_TRUE(sky::readSceneryPreset(json, "f", p, error)) << error;
  // The hex byte 80 is 128, so green is 128 / 255; ff gives exactly 1.
  EXPECT_EQ(p.horizon, glm::vec3(1.0f, 128 / 255.0f, 0.0f));
  // Compared with a fresh preset rather than a literal, so the default colour can change without
  // breaking the test.
  EXPECT_EQ(p.zenith, sky::SceneryPreset{}.zenith);
  EXPECT_EQ(p.cloudCount, 3);
  ASSERT_EQ(p.layers.size(), 1u);
  EXPECT_EQ(p.layers[0].number("count"), 40.0f);
  EXPECT_EQ(p.layers[0].range("height"), glm::vec2(6, 14));  // the kind's default
  EXPECT_EQ(p.layers[0].palette, std::vector<glm::vec3>{glm::vec3(0, 1, 0)});
}

TEST(SceneryPreset, NamesStayInsideTheSceneryFolder) {
  // Lower-case letters, digits, hyphens and underscores pass. A slash, a dot, a capital or an
  // empty name is refused, so a name cannot form a path out of the folder.
  const std::pair<const char*, bool> names[] = {{"city", true},      {"night-city", true}, {"alpine_2", true},
                                                {"", false},         {"../secrets", false}, {"a/b", false},
                                                {"City", false},     {"x.json", false}};
  for (auto [name, ok] : names) EXPECT_EQ(sky::isSceneryName(name), ok) << name;
}

// A straight deck 30 m up, 300 m long, with a pillar to the ground halfway.
sky::CourseFootprint deckCourse() {
  sky::CourseFootprint course;
  // Boxes are given by their lowest and highest corners: the deck is 8 m wide with its underside
  // at 30 m, and the pillar reaches exactly up to it.
  course.add({-4, 30, 0}, {4, 30.4f, 300});
  course.add({-1, 0, 149}, {1, 30, 151});
  return course;
}

sky::SceneryPreset presetWith(const std::string& kind) {
  sky::SceneryPreset p;
  std::string error;
  // The kind is spliced in unescaped, so it must be a plain word: "trees" gives {"layers":
  // [{"kind": "trees"}]}. Everything else keeps its default.
  const auto json = sky::Json::parse(R"({"layers": [{"kind": ")" + kind + R"("}]})");
  EXPECT_TRUE(sky::readSceneryPreset(json, "f", p, error)) << error;
  return p;
}

TEST(SceneryBuilder, EveryLayerKindBuildsAndKeepsClearOfTheCourse) {
  const sky::CourseFootprint course = deckCourse();
  // Walks the builder's own list of kinds, so a newly added kind is tested without a change here.
  for (const sky::SceneryLayerKind& kind : sky::sceneryLayerKinds()) {
    SCOPED_TRACE(kind.kind);
    const auto batches = sky::buildScenery(presetWith(kind.kind), course, 7);
    size_t triangles = 0;
    for (const sky::SceneryBatch& b : batches) {
      EXPECT_EQ(b.mesh.validate(), "");
      triangles += b.mesh.triangleCount();
      for (const glm::vec3& p : b.mesh.positions) {
        // Under the deck (with its margin) nothing rises above the clearance; round the pillar
        // only ground-level surfaces lie (pavements, the quay), nothing stands.
        const float m = sky::CourseFootprint::kMargin;
        // The deck's outline widened by the margin on all four sides. The height limit is measured
        // from the underside at 30 m, with a millimetre allowed for rounding.
        if (p.x > -4 - m && p.x < 4 + m && p.z > -m && p.z < 300 + m) {
          ASSERT_LE(p.y, 30 - sky::CourseFootprint::kClearance + 1e-3f) << "at " << p.x << ", " << p.z;
        }
        // The pillar stands within the deck's outline, so a vertex here has to meet both limits.
        if (p.x > -1 - m && p.x < 1 + m && p.z > 149 - m && p.z < 151 + m) {
          ASSERT_LE(p.y, 2.5f) << "beside the pillar at " << p.x << ", " << p.z;
        }
      }
    }
    // Without this, a kind that built nothing would pass, as there would be no vertices to check.
    EXPECT_GT(triangles, 100u);
  }
}

TEST(SceneryBuilder, SameSeedSameLandscapeOtherSeedAnother) {
  const sky::CourseFootprint course = deckCourse();
  const sky::SceneryPreset p = presetWith("blocks");
  const auto a = sky::buildScenery(p, course, 3), b = sky::buildScenery(p, course, 3), c = sky::buildScenery(p, course, 4);
  ASSERT_EQ(a.size(), b.size());
  // Batches are compared by position and vertices exactly, so the same seed must also repeat their
  // order.
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].material, b[i].material);
    EXPECT_EQ(a[i].mesh.positions, b[i].mesh.positions);
  }
  bool differs = a.size() != c.size();
  // Runs only when the batch counts match, which keeps the index valid for both lists, and stops
  // at the first difference.
  for (size_t i = 0; !differs && i < a.size(); ++i) differs = a[i].mesh.positions != c[i].mesh.positions;
  EXPECT_TRUE(differs);
}

// The shipped descriptions read (the content check says so too, naming the file).
TEST(SceneryPreset, ShippedDescriptionsRead) {
  const std::filesystem::path dir = std::filesystem::path(SKY_TEST_CONTENT_DIR) / "scenery";
  int files = 0;
  // Every entry in the folder is parsed as a description, so any other file put there fails the
  // test.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    sky::SceneryPreset p;
    std::string error;
    EXPECT_TRUE(sky::readSceneryPreset(sky::Json::parse(in), entry.path().string(), p, error)) << error;
    EXPECT_FALSE(p.layers.empty()) << entry.path();
    ++files;
  }
  // Keeps an empty folder from passing; the number has to change whenever a description is added
  // or removed.
  EXPECT_EQ(files, 5);
}

}  // namespace
