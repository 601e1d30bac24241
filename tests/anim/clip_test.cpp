// SPDX-License-Identifier: MIT
// Clip files: parsing, validation messages, sampling, and the content folder's clips.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_library.h"
#include "platform/core/content.h"
#include "platform/core/content_json.h"

namespace {

// Checks clip parsing and sampling on JSON text, without playing anything. parseClip() returns a
// result holding either a clip or an error, and the tests read r.ok() before using the clip. Given
// a type registry, it also checks events against the registered operations. The last test goes
// through the library instead, where a clip is looked up by name in the content folder and failure
// is a null pointer plus a message.
TEST(Clip, SamplesLinearlyAndHoldsOutsideItsKeys) {
  auto r = sky::parseClip(sky::Json::parse(R"({"length": 4, "curves": [
      {"property": "position", "keys": [[1, [0, 0, 0]], [3, [2, 4, 0]]]}]})"), "c");
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& c = r.clip.curves[0];
  // Time 0 lies before the first key at 1 s and gives that key's value; time 4 lies after the last
  // key at 3 s and gives its value. Time 2 is halfway, so (2, 4, 0) becomes (1, 2, 0).
  EXPECT_EQ(c.sample(0.0f), glm::vec3(0, 0, 0));
  EXPECT_EQ(c.sample(2.0f), glm::vec3(1, 2, 0));
  EXPECT_EQ(c.sample(4.0f), glm::vec3(2, 4, 0));
}

TEST(Clip, BadFilesNameWhatIsWrong) {
  struct Case {
    const char* json;
    // A part of the message, not all of it, so the wording around it may change.
    const char* expected;
  };
  const Case cases[] = {
      {R"({"loop": true})", "\"length\" must be a number of seconds above 0"},
      {R"({"length": 1, "speed": 2})", "unknown key \"speed\""},
      {R"({"length": 1, "curves": [{"property": "colour", "keys": [[0, 1]]}]})", "curves[0]: \"property\" must be one of"},
      {R"({"length": 1, "curves": [{"property": "scale", "keys": [[0, 1]]}]})", "curves[0]: keys[0]: value must be [x, y, z]"},
      {R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]})", "keys[1]: times must not decrease"},
      {R"({"length": 1, "curves": [{"property": "alpha", "keys": [[2, 1]]}]})", "keys[0]: time must be a number from 0"},
      {R"({"length": 1, "events": [{"time": 0.5, "op": "check"}]})", "events[0]: missing \"type\""},
      // A misspelt key used to be skipped, leaving the default in force without a word.
      {R"({"length": 1, "curves": [{"pth": "Arm", "property": "alpha", "keys": [[0, 1]]}]})",
       "curves[0]: unknown key \"pth\" (expected path, property, keys)"},
      {R"({"length": 1, "events": [{"time": 0.5, "type": "A", "op": "b", "args": 1}]})", "events[0]: unknown key \"args\""},
      // Beyond float range used to load as infinity.
      {R"({"length": 1e39})", "\"length\" must be a number of seconds above 0"},
      {R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0, -1e39]]}]})", "value must be a number within float range"},
      {R"({"length": 1, "curves": [{"property": "scale", "keys": [[0, [1, 1e39, 1]]]}]})", "numbers within float range"},
  };
  for (auto& c : cases) {
    auto r = sky::parseClip(sky::Json::parse(c.json), "bad");
    EXPECT_FALSE(r.ok()) << c.json;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    // rfind with position 0 matches at the start alone, so the message must begin with the clip's
    // name.
    EXPECT_EQ(r.error.rfind("clip \"bad\": ", 0), 0u) << r.error;
  }
}

TEST(Clip, EventsAreCheckedAgainstTheRegisteredOperations) {
  animtest::AnimFixture f;
  // Passing the registry turns the operation check on. Probe registers ping and add, so "nope" is
  // refused.
  auto unknownOp = sky::parseClip(
      sky::Json::parse(R"({"length": 1, "events": [{"time": 1, "type": "Probe", "op": "nope"}]})"), "e", &f.types);
  EXPECT_NE(unknownOp.error.find("unknown operation \"nope\" of Probe"), std::string::npos) << unknownOp.error;
  // Probe::add takes an int, so the string "x" is refused here, while the number 2 below is
  // accepted.
  auto wrongArg = sky::parseClip(
      sky::Json::parse(R"({"length": 1, "events": [{"time": 1, "type": "Probe", "op": "add", "arg": "x"}]})"), "e",
      &f.types);
  EXPECT_NE(wrongArg.error.find("Probe.add takes"), std::string::npos) << wrongArg.error;
  auto good = sky::parseClip(
      sky::Json::parse(R"({"length": 1, "events": [{"time": 1, "type": "Probe", "op": "add", "arg": 2}]})"), "e",
      &f.types);
  EXPECT_TRUE(good.ok()) << good.error;
}

TEST(Clip, LibraryRefusesNamesOutsideTheClipsFolder) {
  animtest::AnimFixture f;
  // Creates the engine, which the content library takes by reference; before this f.engine is
  // empty.
  f.start();
  sky::ContentLibrary content(*f.engine, SKY_TEST_CONTENT_DIR);
  sky::ClipLibrary clips(&content, &f.types);
  std::string err;
  // The name is refused for its form, before the question of whether such a file exists matters.
  EXPECT_EQ(clips.get("../scenes/gameplay", &err), nullptr);
  EXPECT_NE(err.find("must be a plain name below clips/"), std::string::npos) << err;
  // A well-formed name gets past that check and fails on reading instead, with a different
  // message.
  EXPECT_EQ(clips.get("no_such_clip", &err), nullptr);
  EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
}

}  // namespace
