// SPDX-License-Identifier: MIT
#include "game/autopilot_run.h"

#include <algorithm>
#include <fmt/format.h>
#include <memory>
#include <spdlog/spdlog.h>

#include "bike/BikeControl.h"
#include "game/GameController.h"
#include "game/RecoveryOffer.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/ui_events.h"

namespace game {

std::string AutopilotReport::line() const {
  return fmt::format("autopilot: level {} bike {} finished {} time {:.1f} s falls {} air {:.2f} s max-air {:.2f} s loops {}",
                     level, bike, finished ? "yes" : "no", time, falls, air, maxAir, loops);
}

namespace {

constexpr int kPatienceFrames = 120;  // frames the level may take to build its course and bike

class Run {
 public:
  Run(sky::Engine& engine, AutopilotRunOptions o, std::function<void(const AutopilotReport&)> done)
      : engine_(engine), options_(o), rider_(o.rider), done_(std::move(done)) {
    report_.level = o.level;
    report_.bike = o.bike;
  }

  void frame() {
    if (ended_) return;
    GameController* gc = GameController::ins.get();
    bike::BikeControl* bike = bike::BikeControl::ins.get();
    if (!gc || !bike || gc->blocks.empty() || !gc->blocks[0]) {
      // Nothing to ride (a level without a course, a bike that is not there): say so instead
      // of waiting for ever.
      if (++waiting_ > kPatienceFrames) {
        spdlog::error("autopilot: level {} bike {}: no course or no bike to ride", report_.level, report_.bike);
        end(false);
      }
      return;
    }
    if (!courseRead_) {
      rider_.readCourse(*gc->blocks[0]);
      if (const sky::KeyAxis* a = engine_.input().axis("Horizontal")) rider_.setSteerRamp(a->sensitivity, a->gravity, a->response);
      courseRead_ = true;
    }
    sky::Time& time = engine_.time();
    if (GameController::iswin) return end(true);
    if (gc->main_menu.size() > 1 && gc->main_menu[1] && gc->main_menu[1]->activeInHierarchy()) return end(false);
    sky::GameObject* offer = gc->watch_video.get();
    if (offer && offer->activeInHierarchy()) {
      if (!offerOpen_) {
        // Take the continue as a player would: let go of the keys and press the offer's button.
        offerOpen_ = true;
        offerSince_ = time.unscaledTime;
        ++report_.falls;
        // Where it went wrong, for tuning a course.
        const glm::vec3 at = bike->transform().position();
        spdlog::info("autopilot: fall {} at {:.1f} s, ({:.1f}, {:.1f}, {:.1f})", report_.falls, time.timeSinceLevelLoad, at.x,
                     at.y, at.z);
        flight_ = 0.0f;
        rider_.releaseAll();
        Autopilot::feed(engine_.input(), RiderKeys{}, held_);
        if (sky::GameObject* yes = offer->findChild("Yes")) press(*yes);
      }
      if (time.unscaledTime - offerSince_ > options_.offerPatienceSeconds) end(false);
      return;
    }
    offerOpen_ = false;
    if (!bike->activeControl) {
      // Over the line: the win panel follows.
      if (report_.time == 0.0f) report_.time = static_cast<float>(time.timeSinceLevelLoad);
      Autopilot::feed(engine_.input(), RiderKeys{}, held_);
      return;
    }
    if (time.timeSinceLevelLoad > options_.limitSeconds) return end(false);
    // Pinned on a rail or lying on its side: take the HUD's offer to get back on.
    if (auto* help = engine_.findObjectOfType<RecoveryOffer>(); help && help->offered()) {
      rider_.releaseAll();
      Autopilot::feed(engine_.input(), RiderKeys{}, held_);
      if (sky::GameObject* b = help->button.get()) press(*b);
      return;
    }
    Autopilot::feed(engine_.input(), rider_.update(*bike, time.deltaTime), held_);
  }

  void step() {
    if (ended_ || offerOpen_) return;
    bike::BikeControl* bike = bike::BikeControl::ins.get();
    if (!bike || !bike->activeControl) return;
    const float dt = engine_.time().fixedDeltaTime;
    bool anyGround = false, bothAir = true;
    for (auto& w : bike->wheels)
      if (sky::WheelCollider* c = w.collider.get()) {
        anyGround = anyGround || c->isGrounded();
        bothAir = bothAir && !c->isGrounded();
      }
    const sky::Rigidbody* body = bike->myRigidbody.get();
    if (bothAir && !bike->crash && body && !body->isKinematic) {
      report_.air += dt;
      flight_ += dt;
    } else {
      // A flight counts towards max-air once it lands (one that ends in the fall zone is a fall).
      if (anyGround) report_.maxAir = std::max(report_.maxAir, flight_);
      flight_ = 0.0f;
    }
    // A loop counts when the rider followed it from entry to exit on its deck and left it upright
    // (a fall inside one, or a tumble elsewhere, is no loop).
    report_.loops = rider_.loopsRidden();
  }

 private:
  // A press on screen as a player makes it, told to a recording so that playback makes it too.
  void press(sky::GameObject& button) {
    engine_.input().noteUiEvent(sky::InputEvent::of(sky::InputEvent::Kind::UiClick, button.path()));
    sky::uiClick(button);
  }

  void end(bool finished) {
    ended_ = true;
    report_.finished = finished;
    if (!finished || report_.time == 0.0f) report_.time = static_cast<float>(engine_.time().timeSinceLevelLoad);
    Autopilot::feed(engine_.input(), RiderKeys{}, held_);
    if (done_) done_(report_);
    engine_.quit();
  }

  sky::Engine& engine_;
  AutopilotRunOptions options_;
  Autopilot rider_;
  std::function<void(const AutopilotReport&)> done_;
  AutopilotReport report_;
  RiderKeys held_;
  bool courseRead_ = false, offerOpen_ = false, ended_ = false;
  double offerSince_ = 0.0;
  int waiting_ = 0;  // frames without a level to ride
  float flight_ = 0.0f;
};

class RunSystem : public sky::SceneSystem {
 public:
  RunSystem(sky::Scene& scene, std::shared_ptr<Run> run) : scene_(scene), run_(std::move(run)) {}
  void beginFrame() override {
    if (&scene_.engine().scene() == &scene_) run_->frame();
  }
  void afterPhysicsStep() override {
    if (&scene_.engine().scene() == &scene_) run_->step();
  }

 private:
  sky::Scene& scene_;
  std::shared_ptr<Run> run_;
};

}  // namespace

void installAutopilotRun(sky::Engine& engine, AutopilotRunOptions options,
                         std::function<void(const AutopilotReport&)> done) {
  auto run = std::make_shared<Run>(engine, options, std::move(done));
  engine.addSceneSystem([run](sky::Scene& scene) { return std::make_unique<RunSystem>(scene, run); });
}

}  // namespace game
