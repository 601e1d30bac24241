// SPDX-License-Identifier: MIT
#include "game/GhostRide.h"

#include <spdlog/spdlog.h>

#include "bike/BikeControl.h"
#include "game/GameController.h"
#include "game/ride_record.h"
#include "menu/lerp_cam_main.h"
#include "menu/mainmenu.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/prefs/browser_storage.h"
#include "platform/prefs/pref_store.h"

namespace game {

namespace {

constexpr const char* kOptionKey = "options.ghost";

// Every active drawn part below `root` (not the root itself), depth first, with its path.
void collectParts(sky::GameObject& at, const std::string& prefix,
                  std::vector<sky::Ref<sky::GameObject>>& out, std::vector<std::string>& paths) {
  for (sky::GameObject* c : at.children()) {
    if (!c->activeInHierarchy()) continue;
    const std::string path = prefix.empty() ? c->name : prefix + "/" + c->name;
    if (auto* r = c->getComponent<sky::MeshRenderer>(); r && r->enabled() && !r->mesh.empty()) {
      out.emplace_back(c);
      paths.push_back(path);
    }
    collectParts(*c, path, out, paths);
  }
}

GhostPose inRootFrame(const sky::Transform& root, const sky::Transform& part) {
  return {root.inverseTransformPoint(part.position()), glm::inverse(root.rotation()) * part.rotation()};
}

}  // namespace

void GhostRide::reflect(sky::Reflect<GhostRide>& r) {
  SKY_FIELD(r, tint);
  SKY_FIELD(r, material);
  SKY_FIELD(r, sampleInterval);
}

void GhostRide::Start() { ins = this; }

void GhostRide::OnDestroy() {
  if (ins.get() == this) ins.reset();
}

bool GhostRide::optionOn() const { return !prefs().hasKey(kOptionKey) || prefs().getInt(kOptionKey) != 0; }

bool GhostRide::setUp() {
  bike::BikeControl* b = bike::BikeControl::ins.get();
  if (!b || !GameController::ins.get()) return false;  // the bike is spawned in the scene's first frames
  ready_ = true;
  bike_ = &b->gameObject();
  recording_ = {};
  recording_.level = menu::mainmenu::lvl;
  recording_.bike = menu::lerp_cam_main::i;
  if (engine().content()) {
    std::string ignored;  // unreadable content hashes to 0, which no kept ghost matches
    rideHashes(*engine().content(), recording_.level, recording_.bike, recording_.courseHash, recording_.tuningHash,
               ignored);
  }
  collectParts(*bike_.get(), "", parts_, recording_.parts);
  // The data folder is the store's; a store in memory (a replay, tests) keeps no ghosts.
  const std::filesystem::path store = prefs().file();
  if (!store.empty()) file_ = ghostFile(store.parent_path(), recording_.level, recording_.bike);
  if (!file_.empty()) loadKept();
  return true;
}

void GhostRide::loadKept() {
  GhostLoadResult got = loadGhostFile(file_);
  if (got.status == GhostLoad::Missing) return;
  if (got.status == GhostLoad::Damaged) {
    spdlog::warn("ghost {}", got.message);
    return;
  }
  if (got.status == GhostLoad::OtherVersion) {
    spdlog::info("ghost {}; not shown, the next finish replaces it", got.message);
    return;
  }
  const GhostRun& run = *got.run;
  const char* why = nullptr;
  if (run.level != recording_.level || run.bike != recording_.bike) why = "another level or bike";
  else if (run.courseHash != recording_.courseHash) why = "another version of the course";
  else if (run.tuningHash != recording_.tuningHash) why = "another tuning of the bike";
  else if (run.parts != recording_.parts) why = "another build of the bike";
  else if (run.samples.empty()) why = "no poses";
  if (why) {
    spdlog::info("ghost {}: recorded on {}; not shown, the next finish replaces it", file_.string(), why);
    return;
  }
  keptIsSound_ = true;
  shown_ = std::move(*got.run);
  buildGhost(*bike_.get());
}

void GhostRide::buildGhost(sky::GameObject& bike) {
  // Draw components only, copied from the ridden bike's parts: the ghost is never simulated.
  sky::GameObject* root = engine().scene().createObject("GhostBike");
  ghost_ = root;
  const glm::vec3 rootScale = bike.transform().lossyScale();
  for (const auto& ref : parts_) {
    sky::GameObject* part = ref.get();
    const auto* from = part->getComponent<sky::MeshRenderer>();
    sky::GameObject* g = engine().scene().createObject(part->name, root);
    g->layer = part->layer;
    g->transform().setLocalScale(part->transform().lossyScale() / rootScale);
    auto* r = g->addComponent<sky::MeshRenderer>();
    r->mesh = from->mesh;
    r->params = from->params;
    r->localBoundsMin = from->localBoundsMin;
    r->localBoundsMax = from->localBoundsMax;
    r->material = material;
    r->color = tint;
    r->castShadows = false;
    ghostParts_.emplace_back(g);
  }
  root->setActive(optionOn());
}

void GhostRide::LateUpdate() {
  if (!ready_ && !setUp()) return;
  GameController* gc = GameController::ins.get();
  if (!gc || !gc->clockRuns()) return;  // a clock that does not run times nothing
  const float t = gc->rideSeconds();
  record(t, gc->finishMs() >= 0);
  replay(t);
}

void GhostRide::record(float t, bool finished) {
  sky::GameObject* bike = bike_.get();
  if (recordingDone_ || !bike) return;
  // A millisecond of slack, so frames that add up to the interval take a pose on time.
  if (!recording_.samples.empty() && !finished && t + 0.001f < recording_.samples.back().time + sampleInterval) return;
  if (!recording_.samples.empty() && t < recording_.samples.back().time) return;
  if (recording_.samples.size() >= kGhostMaxSamples) {
    recordingDone_ = true;
    return;
  }
  GhostSample s;
  s.time = t;
  s.root = {bike->transform().position(), bike->transform().rotation()};
  s.parts.reserve(parts_.size());
  for (const auto& ref : parts_) {
    sky::GameObject* part = ref.get();
    s.parts.push_back(part ? inRootFrame(bike->transform(), part->transform()) : GhostPose{});
  }
  recording_.samples.push_back(std::move(s));
  // The ride's poses end at the line; what follows is the finish's frozen bike.
  if (finished) recordingDone_ = true;
}

void GhostRide::replay(float t) {
  sky::GameObject* root = ghost_.get();
  if (!root) return;
  const bool on = optionOn();
  if (root->activeSelf() != on) root->setActive(on);
  if (!on) return;
  ghostPoseAt(shown_, t, pose_);
  root->transform().setPositionAndRotation(pose_.root.position, pose_.root.rotation);
  for (std::size_t k = 0; k < ghostParts_.size() && k < pose_.parts.size(); ++k)
    if (sky::GameObject* g = ghostParts_[k].get()) {
      g->transform().setLocalPosition(pose_.parts[k].position);
      g->transform().setLocalRotation(pose_.parts[k].rotation);
    }
}

void GhostRide::rideFinished(long timeMs, bool newBest) {
  if (file_.empty() || recording_.samples.empty()) return;
  if (!newBest && keptIsSound_) return;
  recording_.timeMs = timeMs;
  std::string error;
  if (!writeGhostFile(file_, recording_, error)) {
    // The best time is in the store already; only the ghost of it is missing.
    spdlog::warn("ghost not kept: {}", error);
    return;
  }
  keptIsSound_ = true;
  sky::persistToBrowserStorage();  // the page copies the data folder, ghosts/ with it; nothing on the desktop
  spdlog::info("ghost of level {} bike {} kept ({} ms, {} poses) in {}", recording_.level, recording_.bike + 1, timeMs,
               recording_.samples.size(), file_.string());
}

}  // namespace game
