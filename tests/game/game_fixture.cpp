// SPDX-License-Identifier: MIT
#include "game_fixture.h"
#include "support/ad_objects.h"

namespace gametest {

namespace {
// Builds the scene objects the gameplay tests share, without reading content files. Panels start
// inactive, so a test that finds one active knows something opened it. makeController creates the
// objects, wires them into a GameController and returns pointers to them; makeBike does the same
// for a bike without wheels. The scene owns everything, so the returned pointers last only as long
// as it does.
sky::GameObject* panel(sky::Scene& s, const std::string& name, sky::GameObject* parent = nullptr) {
  sky::GameObject* g = s.createObject(name, parent);
  g->setActive(false);
  return g;
}
sky::Text* label(sky::Scene& s, const std::string& name) {
  return s.createObject(name)->addComponent<sky::Text>();
}
}  // namespace

Controller GameFixture::makeController(sky::Scene& s, int courses) {
  Controller c;
  c.po = s.createObject("CourseAnchor");
  c.po->transform().setPosition({10, 30, -5});
  c.ui = s.createObject("Controls");
  c.wheelGlow = s.createObject("WheelGlow")->addComponent<sky::Button>();
  c.btnGlow = s.createObject("BtnGlow")->addComponent<sky::Button>();
  // The order matters: the controller's four reward fields are filled from these by index further
  // down.
  for (const char* n : {"BeginnerReward", "Inter200", "Professional350", "HeatOnWheels150"})
    c.milestones.push_back(s.createObject(n));
  c.winPanel = panel(s, "WinPanel");
  c.winButtons = panel(s, "WinButtons", c.winPanel);
  c.failPanel = panel(s, "FailPanel");
  c.pausePanel = panel(s, "PausePanel");
  c.watchVideo = panel(s, "WatchVideo");
  c.ring = s.createObject("Ring", c.watchVideo);
  c.ring->addComponent<sky::Image>();
  c.ring->addComponent<sky::Animator>();
  c.ring->addComponent<game::course::check_circls>();
  c.loading = panel(s, "Loading");
  c.sound = s.createObject("Music");
  // The music and the finish camera are not assigned to controller fields; their tags are what
  // identifies them.
  c.sound->tag = "sound";
  c.cam = s.createObject("FinishCam");
  c.cam->tag = "cam";
  panel(s, "FinishView", c.cam);
  c.reward = label(s, "Reward");
  c.clock = label(s, "Clock");
  c.levelNo = label(s, "LevelNo");
  // Inactive, so the course templates parented to it stay out of play.
  sky::GameObject* library = panel(s, "CourseLibrary");
  sky::GameObject* owner = s.createObject("LevelController");
  auto* au = owner->addComponent<sky::AudioSource>();
  c.gc = owner->addComponent<game::GameController>();
  auto& g = *c.gc;
  g.po = c.po;
  g.ui = c.ui;
  g.wheelGlow = &c.wheelGlow->gameObject();
  g.btnGlow = &c.btnGlow->gameObject();
  g.begineer_Reward = c.milestones[0];
  g.inter_200 = c.milestones[1];
  g.professional_350 = c.milestones[2];
  g.heat_on_wheels150 = c.milestones[3];
  g.win_btns = c.winButtons;
  g.watch_video = c.watchVideo;
  g.circle_image = c.ring;
  g.loading = c.loading;
  g.main_menu = {c.winPanel, c.failPanel, c.pausePanel};
  // Counts from 1, so Course1 sits at index 0 and level n belongs to index n - 1. With courses at
  // 0 the list stays empty.
  for (int k = 1; k <= courses; ++k) {
    sky::GameObject* course = s.createObject("Course" + std::to_string(k), library);
    // Set off from the course's origin, so turning the course moves the piece and a test can
    // measure the rotation.
    s.createObject("Piece", course)->transform().setLocalPosition({0, 0, 5});
    g.lvls.emplace_back(course);
  }
  g.reward = c.reward;
  g.au = au;
  g.coinsSound = sky::AudioClip{"coin"};
  g.btn = sky::AudioClip{"click"};
  g.pause_sound = sky::AudioClip{"pause"};
  g.crntTime = c.clock;
  g.lvlnotext = c.levelNo;
  return c;
}

StandInBike GameFixture::makeBike(sky::Scene& s, glm::vec3 position) {
  StandInBike b;
  b.root = s.createObject("Bike");
  b.root->tag = "Player";
  b.root->transform().setPosition(position);
  b.body = b.root->addComponent<sky::Rigidbody>();
  // There are no wheels to carry the bike, so with gravity on it would fall away from its given
  // position.
  b.body->useGravity = false;
  b.collider = b.root->addComponent<sky::BoxCollider>();
  // Idle, low, high: the indices used for bikeSounds below depend on this order.
  for (const char* n : {"Idle", "Low", "High"}) b.engineSounds.push_back(s.createObject(n, b.root)->addComponent<sky::AudioSource>());
  b.control = b.root->addComponent<bike::BikeControl>();
  b.control->activeControl = true;
  b.control->bikeSounds.IdleEngine = b.engineSounds[0];
  b.control->bikeSounds.LowEngine = b.engineSounds[1];
  b.control->bikeSounds.HighEngine = b.engineSounds[2];
  b.control->myRigidbody = b.body;
  return b;
}

void GameFixture::makeAds(sky::Scene& s) { skytest::makeAdObjects(s); }

sky::Collider* GameFixture::visitor(sky::Scene& s, const std::string& tag) {
  sky::GameObject* g = s.createObject("Visitor-" + tag);
  g->tag = tag;
  return g->addComponent<sky::BoxCollider>();
}

}  // namespace gametest
