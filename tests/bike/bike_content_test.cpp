// SPDX-License-Identifier: MIT
// The bike templates: the hierarchy the controller expects, and seven variants
// each faster or grippier than the one before.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bike/PoliceLights.h"
#include "platform/core/audio_source.h"
#include "platform/core/light.h"
#include "platform/core/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "ride_fixture.h"
#include "platform/core/content_json.h"

namespace biketest {
namespace {

// Shared base for the tests below: load() from RideFixture runs before each test, prefab() then
// fetches a bike template by name, and controlOf() reads its controller settings. Most checks read
// the templates directly. Only the police tests instantiate a copy, because flashing has to be
// watched while time passes.
struct BikeContent : RideFixture, ::testing::Test {
  // A fatal assertion inside load() only leaves load(). The wrapper turns it into a fatal failure
  // of SetUp, so the test body is skipped instead of running on half-loaded content.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(load()); }
  // A missing template is recorded as a non-fatal failure together with the loader's message, and
  // null is still returned, since ASSERT macros cannot be used in a function that returns a value.
  // Callers that go on to use the pointer need their own ASSERT.
  sky::GameObject* prefab(const std::string& name) {
    std::string err;
    sky::GameObject* root = content->templateRoot(name, err);
    EXPECT_NE(root, nullptr) << err;
    return root;
  }
  // Dereferences the component without a check, so it may only be given an object known to carry a
  // BikeControl.
  static const bike::BikeControl& controlOf(const sky::GameObject& g) { return *g.getComponent<bike::BikeControl>(); }
};

TEST_F(BikeContent, BaseBikeCarriesWhatTheControllerNeeds) {
  sky::GameObject* b = prefab("bikes/bike");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->tag, "Player");
  EXPECT_NE(b->getComponent<sky::Rigidbody>(), nullptr);
  EXPECT_NE(b->getComponent<sky::Collider>(), nullptr);  // triggers meet the root
  const auto& c = controlOf(*b);
  for (auto* t : {c.bikeWheels.wheels.wheelFront.get(), c.bikeWheels.wheels.wheelBack.get(),
                  c.bikeWheels.wheels.AxleFront.get(), c.bikeWheels.wheels.AxleBack.get(),
                  c.bikeSetting.MainBody.get(), c.bikeSetting.bikeSteer.get()})
    EXPECT_NE(t, nullptr);
  // Visible wheels have their own colliders, off while riding.
  for (auto* w : {c.bikeWheels.wheels.wheelFront.get(), c.bikeWheels.wheels.wheelBack.get()}) {
    auto* own = w->gameObject().getComponent<sky::Collider>();
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->enabled());
  }
  std::set<std::string> clips;
  for (auto* s : {c.bikeSounds.IdleEngine.get(), c.bikeSounds.LowEngine.get(), c.bikeSounds.HighEngine.get(),
                  c.bikeSounds.lowCrash.get(), c.bikeSounds.nitro.get(), c.bikeSounds.switchGear.get()}) {
    // Fatal, because the next line reads the clip through this pointer.
    ASSERT_NE(s, nullptr);
    clips.insert(s->clip.name);
  }
  // Comparing sets ignores order but still catches a shared clip: if two of the six sources used
  // the same one, the set would hold five names and differ.
  EXPECT_EQ(clips, (std::set<std::string>{"engine-idle", "engine-low", "engine-high", "crash", "nitro", "gear"}));
  EXPECT_TRUE(c.bikeSounds.IdleEngine->loop);
  EXPECT_TRUE(c.bikeSounds.nitro->loop);
  ASSERT_EQ(c.bikeLights.brakeLights.size(), 1u);
  EXPECT_NE(c.bikeLights.brakeLights[0].get(), nullptr);
  EXPECT_NE(c.bikeParticles.shiftParticle1->getComponent<sky::ParticleSystem>(), nullptr);
  EXPECT_NE(c.bikeParticles.shiftParticle2->getComponent<sky::ParticleSystem>(), nullptr);
  sky::GameObject* smoke = c.bikeParticles.brakeParticlePrefab.get();
  ASSERT_NE(smoke, nullptr);
  EXPECT_NE(smoke->getComponent<sky::ParticleSystem>(), nullptr);
  EXPECT_EQ(smoke->getComponent<sky::AudioSource>()->clip.name, "skid");

  std::set<std::string> meshes;
  for (auto* r : b->getComponentsInChildren<sky::MeshRenderer>(true)) meshes.insert(r->mesh);
  // A subset check: each listed mesh must appear somewhere under the bike, while additional meshes
  // are allowed.
  for (const char* m : {"bike-frame", "bike-wheel", "bike-fork", "bike-tank", "bike-seat", "bike-exhaust", "bike-light"})
    EXPECT_TRUE(meshes.count(m)) << m;
}

TEST_F(BikeContent, EachVariantIsFasterOrGrippierThanTheOneBefore) {
  // Points into the previous template's own settings rather than at a copy, so it relies on that
  // template staying loaded while the next one is fetched.
  const bike::BikeControl::BikeSetting* prev = nullptr;
  for (int i = 1; i <= 7; ++i) {
    sky::GameObject* b = prefab("bikes/bike" + std::to_string(i));
    ASSERT_NE(b, nullptr) << i;
    const auto& s = controlOf(*b).bikeSetting;
    if (prev) {
      // The three checks after this one forbid any step back, and this one demands a real gain in
      // power or stiffness. A variant that raised only LimitForwardSpeed would fail here.
      EXPECT_TRUE(s.bikePower > prev->bikePower || s.stiffness > prev->stiffness) << "bike" << i;
      EXPECT_GE(s.bikePower, prev->bikePower) << "bike" << i;
      EXPECT_GE(s.stiffness, prev->stiffness) << "bike" << i;
      EXPECT_GE(s.LimitForwardSpeed, prev->LimitForwardSpeed) << "bike" << i;
    }
    EXPECT_TRUE(s.MainBody) << "bike" << i;  // the copy keeps its own references
    prev = &s;
  }
}

// Fields the code indexes, sizes or counts with carry a declared range, so a scene cannot set a
// negative ring size or view index (which used to write outside an array).
TEST_F(BikeContent, IndexAndSizeFieldsRefuseValuesOutsideTheirRange) {
  // A minimal load context that lets a single field be read outside a real scene load. Deferred
  // object references are dropped and no templates are resolved.
  struct Quiet : sky::LoadContext {
    std::string error;
    // Stores the message and, through the comma operator, returns false. No test failure is raised
    // here, because half of the reads are meant to be refused.
    bool fail(const std::string& m) override { return error = m, false; }
    void deferObject(const std::string&, std::function<bool(sky::GameObject*)>) override {}
    sky::GameObject* templateRoot(const std::string&) override { return nullptr; }
    const sky::TypeRegistry& types() const override { return *registry; }
    // Must be set before any read, since types() dereferences it.
    const sky::TypeRegistry* registry = nullptr;
  };
  // The bad values sit just outside or well beyond the range, the good ones inside it. The lower
  // bounds differ: maxMarks refuses 0 and accepts 1, while numMarks accepts 0. In the list rows a
  // single negative element is enough to refuse the list.
  const struct {
    const char* type;
    const char* field;
    sky::Json bad, good;
  } rows[] = {
      {"Skidmarks", "maxMarks", -5, 1024},          {"Skidmarks", "maxMarks", 0, 1},
      {"Skidmarks", "numMarks", -1, 0},             {"BikeCamera", "Switch", -1, 2},
      {"BikeControl", "currentGear", -1, 3},        {"CapsuleCollider", "direction", 3, 2},
      {"MeshCollider", "indices", {0, 1, -2}, {0, 1, 2}}, {"ProceduralMesh", "triangles", {0, -1, 2}, {0, 1, 2}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.type) + "." + r.field);
    const sky::TypeInfo* type = types.find(r.type);
    ASSERT_NE(type, nullptr);
    const sky::FieldInfo* f = type->field(r.field);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->range.has_value());
    auto component = type->create();
    Quiet ctx;
    ctx.registry = &types;
    EXPECT_FALSE(f->read(type->self(component.get()), sky::valueOf(r.bad), ctx));
    // Checking the wording shows that the value was refused for its range and not for some other
    // reason, such as a wrong type.
    EXPECT_NE(ctx.error.find("must be between"), std::string::npos) << ctx.error;
    EXPECT_TRUE(f->read(type->self(component.get()), sky::valueOf(r.good), ctx)) << ctx.error;
  }
}

// Frame, fairing, exhaust and wheel styles: the parts a player tells the bikes apart by.
TEST_F(BikeContent, SevenVariantsLookDifferentOnTheSameWheels) {
  // Each bike adds a vector of five numbers. Equal vectors collapse into one entry, so the set
  // reaches seven only if every pair of bikes differs in at least one number.
  std::set<std::vector<float>> looks;
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE("bike" + std::to_string(i));
    sky::GameObject* b = prefab("bikes/bike" + std::to_string(i));
    ASSERT_NE(b, nullptr);
    // A disabled or absent renderer gives -1, which keeps "not fitted" distinct from style 0, the
    // value used when the parameter list is too short.
    auto style = [&](const char* path) -> float {
      sky::GameObject* part = b->findChild(path);
      EXPECT_NE(part, nullptr) << path;
      auto* r = part ? part->getComponent<sky::MeshRenderer>() : nullptr;
      if (!r || !r->enabled()) return -1.0f;  // not fitted
      return r->params.size() > 2 ? r->params[2] : 0.0f;
    };
    auto frameStyle = [&] {
      auto* r = b->findChild("MainBody/Frame")->getComponent<sky::MeshRenderer>();
      return r->params.size() > 3 ? r->params[3] : 0.0f;
    };
    // Packs two parameters into one number: 2 and 1 give 12, while 1 and 2 give 21. Whole-number
    // styles stay distinct as long as the first is below 10.
    auto exhaustStyle = [&] {
      auto* r = b->findChild("MainBody/Exhaust")->getComponent<sky::MeshRenderer>();
      return (r->params.size() > 2 ? r->params[2] : 0.0f) + 10.0f * (r->params.size() > 3 ? r->params[3] : 0.0f);
    };
    looks.insert({frameStyle(), style("MainBody/Steer/Fairing"), exhaustStyle(), style("MainBody/AxleBack/WheelBack"),
                  style("MainBody/Steer")});
    // Looks change, the wheels the physics rolls on do not.
    const auto& c = controlOf(*b);
    for (auto* w : {c.bikeWheels.wheels.wheelFront.get(), c.bikeWheels.wheels.wheelBack.get()}) {
      // Drawn radius, collider radius and the controller's Radius must agree, or the wheel would
      // look or collide at a different size from the one the physics rolls on.
      EXPECT_FLOAT_EQ(w->gameObject().getComponent<sky::MeshRenderer>()->params.at(0), c.bikeWheels.setting.Radius);
      EXPECT_FLOAT_EQ(w->gameObject().getComponent<sky::SphereCollider>()->radius, c.bikeWheels.setting.Radius);
    }
  }
  EXPECT_EQ(looks.size(), 7u) << "two bikes share frame, fairing, exhaust, wheels and fork";
}

// The police bike's flashers and siren wait for the light key; the other bikes carry none.
TEST_F(BikeContent, OnlyThePoliceBikeFlashesAndItsSirenWaitsForTheKey) {
  // These six do have the component, but disabled, so the enabled flag is what sets them apart and
  // not its presence.
  for (int i = 1; i <= 6; ++i) {
    auto* lights = prefab("bikes/bike" + std::to_string(i))->getComponent<bike::PoliceLights>();
    ASSERT_NE(lights, nullptr);
    EXPECT_FALSE(lights->enabled()) << "bike" << i;
  }
  sky::GameObject* police = engine->instantiate(*prefab("bikes/bike7"), glm::vec3(40, 5, 0), glm::quat(1, 0, 0, 0));
  auto* lights = police->getComponent<bike::PoliceLights>();
  ASSERT_TRUE(lights && lights->enabled());
  sky::AudioSource* siren = lights->policeAudioSource.get();
  ASSERT_NE(siren, nullptr);
  // False for an empty group, so the later check for red and blue also proves that both groups
  // contain lights.
  auto anyOn = [](const std::vector<sky::Ref<sky::Light>>& group) {
    return std::any_of(group.begin(), group.end(), [](const auto& l) { return l->enabled(); });
  };
  // Flashers are dark part of the time, so one sample could miss them. The flags latch anything
  // seen lit during a ride, and the second ride reuses them because the first should leave both
  // false.
  bool red = false, blue = false;
  ride(1.0f, [&] { red = red || anyOn(lights->RedLights); blue = blue || anyOn(lights->BlueLights); });
  EXPECT_FALSE(red || blue) << "dark until switched on";
  EXPECT_TRUE(siren->mute);
  lights->activeLight = true;  // what the chase camera's light key does
  ride(1.0f, [&] { red = red || anyOn(lights->RedLights); blue = blue || anyOn(lights->BlueLights); });
  EXPECT_TRUE(red && blue);
  EXPECT_FALSE(siren->mute);
  EXPECT_TRUE(siren->isPlaying());
  EXPECT_EQ(siren->clip.name, "siren");
}

// The course's police car flashes the same pattern from its light bar, without a siren.
TEST_F(BikeContent, TheCoursePoliceCarFlashesItsLightBar) {
  sky::GameObject* car = engine->instantiate(*prefab("pieces/race_car"), glm::vec3(-40, 0, 0), glm::quat(1, 0, 0, 0));
  auto* lights = car->getComponent<bike::PoliceLights>();
  ASSERT_NE(lights, nullptr);
  // Fatal, because the callback below indexes element 0 of both groups.
  ASSERT_EQ(lights->RedLights.size(), 1u);
  ASSERT_EQ(lights->BlueLights.size(), 1u);
  EXPECT_EQ(lights->policeAudioSource.get(), nullptr);
  int redFrames = 0, blueFrames = 0;
  ride(1.2f, [&] {
    redFrames += lights->RedLights[0]->enabled() ? 1 : 0;
    blueFrames += lights->BlueLights[0]->enabled() ? 1 : 0;
  });
  EXPECT_GT(redFrames, 0);
  EXPECT_GT(blueFrames, 0);
  // At 60 frames a second, 1.2 s is 72 frames. One lamp lit throughout would count 72 and two
  // would count 144, so a sum below 60 needs frames in which both are dark.
  EXPECT_LT(redFrames + blueFrames, 60) << "flashes, not steady";
}

}  // namespace
}  // namespace biketest
