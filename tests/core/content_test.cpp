// SPDX-License-Identifier: MIT
// Scene and template files: building, references, template instances, and the
// messages bad files give.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "platform/core/content.h"
#include "platform/math/rotation.h"
#include "platform/ui/widgets.h"

using namespace sky;

namespace {

// Loads scene and template files through ContentLibrary and checks both what gets built and the
// messages given for files that are refused. Two small behaviours serve as subjects: one carries
// references, operations and live state, the other carries fields with limits. Good content comes
// from the test data directory, while bad or special files are written to a scratch directory for
// each test. The refusal tables pass through loadError() to tryLoad(), which builds into a
// separate scene, whereas other tests load through the engine to see the effect on its current
// scene.
struct Counter : Behaviour {
  int step = 1;
  int total = 0;
  Ref<GameObject> target;
  Ref<GameObject> spare;
  // The new total goes to the preferences, where the button test can see whether and when the
  // operation ran.
  void add() { prefs().setInt("total", total += step); }
  // The delayed call names its target by string, so the name has to stay in step with the method
  // and its registration below.
  void addLater(float seconds) { Invoke("add", seconds); }
  // The error messages list fields and operations in the order registered here, and the tests
  // compare that text. total is registered as state, so it is missing from the field list and a
  // file that sets it is refused.
  static void reflect(Reflect<Counter>& r) {
    SKY_FIELD(r, step);
    SKY_FIELD(r, target);
    SKY_FIELD(r, spare);
    SKY_STATE(r, total);
    r.op("add", &Counter::add);
    r.op("addLater", &Counter::addLater);
  }
};

enum class Shade { Light, Dark };

// Fields a loader must bound because code indexes, sizes or names with them.
struct Sized : Behaviour {
  int slots = 1;                // a ring size
  std::vector<int> picks;       // indices into something of 8 entries
  float weight = 0.0f;
  Shade shade = Shade::Light;
  std::string look;             // a name of a "look"
  // The range on picks applies to each entry and not to the length of the list: [0, 7, -1] is
  // refused because of its last entry. The "look" kind has no built-in meaning; the library that
  // loads the file must supply a checker for it, as tryLoad() does.
  static void reflect(Reflect<Sized>& r) {
    SKY_FIELD(r, slots).range(1, 64);
    SKY_FIELD(r, picks).range(0, 7);
    SKY_FIELD(r, weight);
    SKY_FIELD(r, shade);
    SKY_FIELD(r, look).names("look");
  }
};

}  // namespace

// A specialization has to be declared in a namespace that encloses the template's own, so the
// unnamed namespace is closed before this and opened again after it.
template <>
struct sky::EnumNames<Shade> {
  static constexpr std::array<std::pair<const char*, Shade>, 2> values{{{"light", Shade::Light}, {"dark", Shade::Dark}}};
};

namespace {

struct ContentTest : ::testing::Test, skytest::EngineFixture {
  std::unique_ptr<ContentLibrary> content;
  std::filesystem::path scratch;
  void SetUp() override {
    types.add<Counter>("Counter");
    types.add<Sized>("Sized");
    start();
    content = std::make_unique<ContentLibrary>(*engine, SKY_TEST_DATA_DIR "/content");
    engine->setContent(content.get());
    // The test's name is part of the path, so tests do not write into each other's files. Anything
    // left there by an earlier run is removed before the folders are made.
    scratch = std::filesystem::temp_directory_path() /
              ("sky-content-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch / "scenes");
    std::filesystem::create_directories(scratch / "templates");
  }
  void TearDown() override { std::filesystem::remove_all(scratch); }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and
  // can be read straight away.
  void write(const std::string& rel, const std::string& text) { std::ofstream(scratch / rel) << text; }
  bool tryLoad(const std::string& sceneText, std::string& err) {
    write("scenes.json", R"({"scenes": ["scenes/s.json"]})");
    write("scenes/s.json", sceneText);
    ContentLibrary lib(*engine, scratch);
    // A name checker returns an empty string to accept a name, or the message to report.
    lib.nameKinds["look"] = [](const std::string& n) {
      return n == "matte" ? std::string() : "unknown look \"" + n + "\"";
    };
    // A scene of its own, so a build that fails halfway leaves nothing in the engine's current
    // scene.
    Scene s(*engine, 0, "t");
    return lib.buildScene(s, 0, err);
  }
  // Some scenes passed in are hundreds of thousands of characters long, so only the first 200 are
  // printed when a load wrongly succeeds.
  std::string loadError(const std::string& sceneText) {
    std::string err;
    EXPECT_FALSE(tryLoad(sceneText, err)) << sceneText.substr(0, 200);
    return err;
  }
};

TEST_F(ContentTest, BuildsObjectsFieldsReferencesAndTemplates) {
  ASSERT_TRUE(engine->loadSceneNow(0));
  GameObject* ctl = engine->find("Controller");
  ASSERT_NE(ctl, nullptr);
  auto* counter = ctl->getComponent<Counter>();
  EXPECT_EQ(counter->step, 5);
  EXPECT_EQ(counter->target.get(), engine->find("Door"));
  ASSERT_TRUE(counter->spare);
  EXPECT_EQ(counter->spare->name, "Crate");  // the template's prefab, outside the scene

  GameObject* door = engine->find("Door");
  EXPECT_EQ(door->tag, "barrier");
  EXPECT_NEAR(glm::distance(door->transform().position(), glm::vec3(1, 2, 3)), 0, 1e-5);
  // Forward along +x shows that the file's rotation was applied, since an unturned object faces
  // +z.
  EXPECT_NEAR(glm::distance(door->transform().forward(), glm::vec3(1, 0, 0)), 0, 1e-5);

  GameObject* crate = engine->find("Crate 1");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->tag, "crate");
  GameObject* lid = crate->findChild("Lid");
  ASSERT_NE(lid, nullptr);
  EXPECT_EQ(crate->getComponent<Counter>()->target.get(), lid);  // remapped into this copy
  EXPECT_EQ(lid->getComponent<Counter>()->step, 7);             // the override

  GameObject* copy = engine->instantiate(*counter->spare, glm::vec3(0), glm::quat(1, 0, 0, 0));
  // The prefab can be copied at run time too, and the copy's reference must lead to its own Lid,
  // not to the prefab's.
  EXPECT_EQ(copy->getComponent<Counter>()->target.get(), copy->findChild("Lid"));
}

// A variant moves and hides parts of its template without restating them.
TEST_F(ContentTest, PlacementOverridesMoveTurnAndHideTemplateParts) {
  write("templates/kit.json", R"({"name": "Kit", "children": [
      {"name": "Body", "children": [ {"name": "Seat", "position": [0, 1, 0]}, {"name": "Cowl"} ]} ]})");
  write("scenes.json", R"({"scenes": ["scenes/s.json"]})");
  // Override paths start below the template's root, so the file says "Body/Seat" where the scene
  // lookup further down needs "Kit/Body/Seat". Only the keys given are replaced.
  write("scenes/s.json", R"({"objects": [ {"template": "kit", "override": [
      {"path": "Body/Seat", "position": [0, 1.2, -0.1], "rotation": [0, 90, 0]},
      {"path": "Body/Cowl", "active": false} ]} ]})");
  ContentLibrary lib(*engine, scratch);
  engine->setContent(&lib);
  ASSERT_TRUE(engine->loadSceneNow(0));
  GameObject* seat = engine->scene().findPath("Kit/Body/Seat");
  ASSERT_NE(seat, nullptr);
  EXPECT_NEAR(glm::distance(seat->transform().localPosition(), glm::vec3(0, 1.2f, -0.1f)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(seat->transform().forward(), glm::vec3(1, 0, 0)), 0, 1e-5);
  EXPECT_FALSE(engine->scene().findPath("Kit/Body/Cowl")->activeSelf());
  // The engine was given the address of a local library, so the fixture's library goes back in
  // before the local one is destroyed.
  engine->setContent(content.get());
}

TEST_F(ContentTest, ButtonBindingReachesTheOperationThroughTheUi) {
  ASSERT_TRUE(engine->loadSceneNow(0));
  GameObject* add = engine->scene().findPath("Canvas/Add");
  ASSERT_NE(add, nullptr);
  frames(1);
  EXPECT_TRUE(uiClick(*add));
  seconds(0.4f);
  // Nothing may be stored after 0.4 s, and the value must be there after 0.6 s, which shows that
  // the delay reached addLater() as its argument. The total of 5 is one add() with the step of 5
  // from the file.
  EXPECT_FALSE(prefs->hasKey("total"));
  seconds(0.2f);
  EXPECT_EQ(prefs->getInt("total"), 5);
  add->getComponent<Button>()->interactable = false;
  EXPECT_FALSE(uiClick(*add));
}

TEST_F(ContentTest, BadFilesNameTheFileThePlaceAndWhatWasExpected) {
  struct Case {
    const char* scene;
    const char* expected;  // must appear in the message
  };
  // The misspelt keys and names are deliberate, and the messages must quote them back exactly.
  // Each expected text is only a part of the full message, so the wording around it may change.
  const Case cases[] = {
      {R"({"objects": [ {"name": "A", "components": [ {"type": "Nope"} ]} ]})", "unknown component type \"Nope\""},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "Counter", "stpe": 2} ]} ]})",
       "objects[0] \"A\" > components[0] Counter: unknown field \"stpe\" (fields: step, target, spare)"},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "Counter", "step": "two"} ]} ]})",
       "step: expected a number"},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "Counter", "step": 1.5} ]} ]})",
       "expected a whole number"},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "Counter", "target": "ghost"} ]} ]})",
       "target: unknown object id \"ghost\""},
      {R"({"objects": [ {"name": "B", "components": [ {"type": "Button", "onClick": [ {"type": "Counter", "op": "ad"} ]} ]} ]})",
       "unknown operation \"ad\" of Counter (operations: add, addLater)"},
      {R"({"objects": [ {"name": "B", "components": [ {"type": "Button", "onClick": [ {"type": "Counter", "op": "addLater", "arg": "soon"} ]} ]} ]})",
       "Counter.addLater takes a number"},
      {R"({"objects": [ {"name": "A", "colour": 1} ]})", "unknown key \"colour\""},
      {R"({"objects": [ {"template": "missing/thing"} ]})", "templates/missing/thing.json: cannot be read"},
      {R"({"objects": [ {"name": "A"}, )", "malformed JSON at line 1"},
      {R"({"objects": [ {"name": "A", "override": [ {"position": [0, 1, 0], "colour": 1} ]} ]})",
       "unknown key \"colour\" (a placement override takes path, position, rotation, scale, active)"},
  };
  for (const auto& c : cases) {
    std::string err = loadError(c.scene);
    // Every message must name the scene being loaded, even when the trouble is in a template it
    // refers to.
    EXPECT_NE(err.find("scenes/s.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.expected), std::string::npos) << "message: " << err << "\nexpected: " << c.expected;
  }
}

// Values that used to write outside arrays, abort the process or load as infinity: each is one
// message naming the file and the place.
TEST_F(ContentTest, OutOfRangeAndUnusableValuesAreRefusedWithThePlace) {
  // Held as a string, unlike the table above, because some scenes are put together at run time.
  struct Case {
    std::string scene;
    const char* expected;
  };
  // Wraps a list of fields in a scene with a single Sized component, so a row shows only the
  // values that matter.
  auto sized = [](const std::string& fields) {
    return R"({"objects": [ {"name": "A", "components": [ {"type": "Sized", )" + fields + "} ]} ]}";
  };
  // The override rows need a template that exists; otherwise they would fail on the missing file
  // before the override was looked at.
  write("templates/crate.json", R"({"name": "Crate", "components": [ {"type": "Counter"} ]})");
  // The numbers sit just past different limits. 1e10 is too big for a 32-bit integer and 9.3e18
  // for a 64-bit one, whose maximum is about 9.22e18. 1e39 fits a double but not a float, which
  // ends near 3.4e38, while 1e999 overflows even a double and is refused as the JSON is read.
  const Case cases[] = {
      {sized(R"("slots": -4)"), "components[0] Sized > slots: must be between 1 and 64"},
      {sized(R"("slots": 65)"), "slots: must be between 1 and 64"},
      {sized(R"("picks": [0, 7, -1])"), "picks: must be between 0 and 7"},
      {sized(R"("slots": 1e10)"), "slots: whole number out of range"},
      {sized(R"("slots": 9.3e18)"), "slots: whole number out of range"},
      {sized(R"("weight": 1e39)"), "weight: number beyond the range of a float"},
      {sized(R"("shade": 5)"), "shade: no value 5 in this list"},
      {sized(R"("look": "shiny")"), "look: unknown look \"shiny\""},
      {R"({"objects": [ {"name": "A", "components": [ {"type": "Counter", "total": 5} ]} ]})",
       "components[0] Counter: field \"total\" is live state the game sets"},
      {R"({"objects": [ {"template": "crate", "override": [ {"type": "Counter", "fields": {"total": 5}} ]} ]})",
       "field \"total\" is live state the game sets"},
      {sized(R"("weight": 1e999)"), "unusable JSON: number overflow"},
      {R"({"objects": [ {"name": "A", "position": [0, 3.5e38, 0]} ]})", "number beyond the range of a float"},
      {R"({"objects": [ {"template": "crate", "override": [ {"type": "Counter", "fields": [1]} ]} ]})",
       "override[0]: \"fields\" must be an object"},
      {R"({"objects": [ {"template": "crate", "override": [ {"type": "Counter", "feilds": {}} ]} ]})",
       "override[0]: unknown key \"feilds\""},
      {R"({"objects": [ )" + std::string(100000, '[') + std::string(100000, ']') + "]}",
       "nested deeper than 128 levels at line 1"},
      {[] {
         std::string open, close;
         // Each pass adds one object inside the children of the last, so the result is well-formed
         // at 5000 levels. It meets the depth limit through ordinary nested objects, where the row
         // above uses bare brackets.
         for (int i = 0; i < 5000; ++i) open += R"({"name": "n", "children": [)", close += "]}";
         return R"({"objects": [)" + open + close + "]}";
       }(),
       "nested deeper than 128 levels"},
  };
  for (const auto& c : cases) {
    std::string err = loadError(c.scene);
    EXPECT_NE(err.find("scenes/s.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.expected), std::string::npos) << "message: " << err << "\nexpected: " << c.expected;
  }
  // In range, the same fields load.
  std::string err;
  // Values at or near the limits must pass: 64 and the pair 0 and 7 are the ends of their ranges,
  // and 3e38 is just inside a float. The shade is given by number here, with 1 meaning dark.
  EXPECT_TRUE(tryLoad(sized(R"("slots": 64, "picks": [0, 7], "shade": 1, "look": "matte", "weight": 3e38)"), err))
      << err;
}

TEST_F(ContentTest, ABadSceneNeverHalfLoads) {
  write("scenes.json", R"({"scenes": ["scenes/s.json"]})");
  // The good object comes first, so a loader that added objects to the live scene as it read them
  // would leave "Fine" behind.
  write("scenes/s.json", R"({"objects": [ {"name": "Fine"}, {"name": "Bad", "components": [ {"type": "Nope"} ]} ]})");
  ContentLibrary lib(*engine, scratch);
  engine->setContent(&lib);
  engine->scene().createObject("Before");
  std::string err;
  EXPECT_FALSE(engine->loadSceneNow(0, &err));
  // The refused load must also leave the current scene in place, with the object made before it.
  EXPECT_NE(engine->find("Before"), nullptr);
  EXPECT_EQ(engine->find("Fine"), nullptr);
  engine->setContent(content.get());
}

TEST_F(ContentTest, CheckAllReportsEveryBadFile) {
  write("scenes.json", R"({"scenes": ["scenes/good.json", "scenes/bad.json"]})");
  write("scenes/good.json", R"({"objects": []})");
  write("scenes/bad.json", R"({"objects": [ {"components": [ {"type": "X"} ]} ]})");
  // A template that names itself as its child would expand without end, so it has to be reported
  // instead of built.
  write("templates/loop.json", R"({"name": "L", "children": [ {"template": "loop"} ]})");
  ContentLibrary lib(*engine, scratch);
  auto problems = lib.checkAll();
  // Exactly two problems, with the scene reported before the template: the first failure does not
  // stop the check, and the good scene adds nothing.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("bad.json"), std::string::npos);
  EXPECT_NE(problems[1].find("contains itself"), std::string::npos);
  ContentLibrary good(*engine, SKY_TEST_DATA_DIR "/content");
  EXPECT_TRUE(good.checkAll().empty());
}

TEST_F(ContentTest, CheckAllBuildsUnlistedScenesAndWantsTheRequiredOnes) {
  write("scenes.json", R"({"scenes": ["scenes/./good.json"]})");
  write("scenes/good.json", R"({"objects": []})");
  // This scene is absent from the list above, yet its bad number must still be found.
  write("scenes/extra.json", R"({"objects": [ {"components": [ {"type": "Counter", "step": 1e999} ]} ]})");
  ContentLibrary lib(*engine, scratch);
  // One scene is listed and three are required, so the shortfall is a problem of its own, reported
  // ahead of the faulty scene file.
  lib.requiredScenes = 3;
  auto problems = lib.checkAll();
  ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("scenes.json: lists 1 scenes; the game needs at least 3"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("scenes/extra.json: unusable JSON"), std::string::npos) << problems[1];
}

}  // namespace
