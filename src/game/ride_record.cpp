// SPDX-License-Identifier: MIT
#include "game/ride_record.h"

#include <set>

#include "bike/BikeControl.h"
#include "game/GameController.h"
#include "game/level_start.h"
#include "menu/lerp_cam_main.h"
#include "menu/mainmenu.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/content_json.h"

namespace game {

namespace {

// Ties a recorded ride to the content it ran on. rideBegins() fills the header from the menu's
// static values and adds a course hash and a tuning hash; replayStart() computes both again
// through rideHashes() and refuses a mismatch before it changes any level state. Both hashes come
// from templateHash(), which follows the template names that collectTemplates() finds.
// rideOutcome() is separate and reads the live bike and level controller.
void collectTemplates(const sky::Json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    for (auto& [key, value] : j.items()) {
      // Only a string under "template" is a reference; an object or array under that key is
      // searched like any other value.
      if (key == "template" && value.is_string()) out.insert(value.get<std::string>());
      else collectTemplates(value, out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) collectTemplates(v, out);
  }
}

// The gameplay scene component of `type`, or null.
const sky::Json* sceneComponent(const sky::Json& j, const std::string& type) {
  // The search is depth first and the first match wins. The result points into `j`, so the caller
  // must keep that document alive while using it.
  if (j.is_object()) {
    if (j.contains("type") && j["type"] == type) return &j;
    for (auto& [key, value] : j.items())
      if (const sky::Json* c = sceneComponent(value, type)) return c;
  } else if (j.is_array()) {
    for (const auto& v : j)
      if (const sky::Json* c = sceneComponent(v, type)) return c;
  }
  return nullptr;
}

std::string templateOf(const sky::Json* ref) {
  // Every malformed or absent reference ends as an empty name, which rideHashes() reports as
  // having no template.
  if (!ref || !ref->is_object() || !ref->contains("template") || !(*ref)["template"].is_string()) return "";
  return (*ref)["template"].get<std::string>();
}

}  // namespace

bool templateHash(sky::ContentLibrary& content, const std::string& name, std::uint64_t& hash, std::string& error) {
  // Every template reached from `name`, in name order, so the hash does not depend on file order.
  std::set<std::string> seen, todo{name};
  hash = sky::fnv1a64("");
  while (!todo.empty()) {
    std::string t = *todo.begin();
    todo.erase(todo.begin());
    // A template already seen is not read again, so templates that name each other still end the
    // walk: A adds B, and B finds A in `seen`.
    if (!seen.insert(t).second) continue;
    sky::Json j;
    if (!content.readJson("templates/" + t + ".json", j, error)) return false;
    std::set<std::string> named;
    collectTemplates(j, named);
    for (const auto& n : named)
      if (!seen.count(n)) todo.insert(n);
  }
  // Hashing waits until the walk is over because the walk's own order differs: starting at "b",
  // which names "a", it reads b then a, but the hash takes a then b.
  for (const auto& t : seen) {
    sky::Json j;
    content.readJson("templates/" + t + ".json", j, error);
    // Each result seeds the next call, so the final value covers the whole chain. The name goes in
    // too, so a renamed template changes the hash.
    hash = sky::fnv1a64(t + "\n" + j.dump() + "\n", hash);
  }
  return true;
}

bool rideHashes(sky::ContentLibrary& content, int level, int bike, std::uint64_t& course, std::uint64_t& tuning,
                std::string& error) {
  sky::Json scene;
  if (!content.readJson(content.sceneFile(kGameplayScene, &error), scene, error)) return false;
  const sky::Json* controller = sceneComponent(scene, "GameController");
  const sky::Json* spawner = sceneComponent(scene, "InstantiateCars");
  if (!controller || !spawner || !controller->contains("lvls") || !(*controller)["lvls"].is_array()) {
    error = "the gameplay scene has no course list or bike spawner";
    return false;
  }
  const sky::Json& lvls = (*controller)["lvls"];
  // Levels count from 1 and the list from 0, so level 1 reads entry 0 and the list's size is the
  // last valid level.
  if (level < 1 || level > static_cast<int>(lvls.size())) {
    error = "level " + std::to_string(level) + " is not one of 1 to " + std::to_string(lvls.size());
    return false;
  }
  // Index 0 reads "mycar" and index 3 reads "mycar3". If the spawner lacks the field, the name
  // stays empty and the check below refuses it.
  const std::string field = bike == 0 ? "mycar" : "mycar" + std::to_string(bike);
  std::string courseName = templateOf(&lvls[static_cast<size_t>(level - 1)]);
  std::string bikeName = spawner->contains(field) ? templateOf(&(*spawner)[field]) : "";
  if (courseName.empty() || bikeName.empty()) {
    error = "bike index " + std::to_string(bike) + " or level " + std::to_string(level) + " has no template";
    return false;
  }
  return templateHash(content, courseName, course, error) && templateHash(content, bikeName, tuning, error);
}

bool rideBegins(sky::Engine& engine, sky::ReplayHeader& h) {
  if (engine.loadedSceneIndex() != kGameplayScene || !engine.content()) return false;
  h.level = menu::mainmenu::lvl;
  h.bike = menu::lerp_cam_main::i;
  // The clock start is kept because playback has to begin from the same value; replayStart() puts
  // it back.
  h.levelClockStart = menu::mainmenu::currentTime;
  std::string ignored;  // a ride on unreadable content records zero hashes, which no playback matches
  rideHashes(*engine.content(), h.level, h.bike, h.courseHash, h.tuningHash, ignored);
  return true;
}

bool rideOutcome(sky::Engine&, sky::ReplayOutcome& out) {
  bike::BikeControl* b = bike::BikeControl::ins.get();
  // Without a bike there is no pose to report, and `out` is left untouched.
  if (!b) return false;
  out.pose = {b->transform().position(), b->transform().rotation()};
  GameController* gc = GameController::ins.get();
  // A negative finish time means the ride is not over, and the time is then given as 0.
  out.finished = gc && gc->finishMs() >= 0;
  out.timeMs = out.finished ? gc->finishMs() : 0;
  return true;
}

int replayStart(sky::Engine& engine, const sky::ReplayHeader& h, std::string& error) {
  std::uint64_t course = 0, tuning = 0;
  if (!engine.content() || !rideHashes(*engine.content(), h.level, h.bike, course, tuning, error)) {
    error = "cannot be played: " + error;
    return -1;
  }
  // The course is compared first, so when both hashes differ the message names the course.
  if (course != h.courseHash) {
    error = "recorded on another version of level " + std::to_string(h.level) + "'s course; refused";
    return -1;
  }
  if (tuning != h.tuningHash) {
    error = "recorded with another tuning of bike " + std::to_string(h.bike + 1) + "; refused";
    return -1;
  }
  int scene = prepareLevelStart(engine, h.level, h.bike);
  // This must follow prepareLevelStart(), which sets the clock to kLevelClockStart and would
  // overwrite the recorded value.
  menu::mainmenu::currentTime = h.levelClockStart;
  return scene;
}

}  // namespace game
