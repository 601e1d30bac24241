// SPDX-License-Identifier: MIT
#pragma once
// The gameplay scene's controller: builds the current level's course, runs the
// level clock, serves the in-race buttons, and ends the level as won (coins,
// count-up, win buttons) or failed (the continue offer and the failure panel).
#include <string>
#include <vector>

#include "platform/core/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/ui/widgets.h"

namespace game {

class GameController : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> player;             ///< not used by the code
  sky::Ref<sky::GameObject> po;                 ///< anchor: the course is created at its position
  sky::Ref<sky::GameObject> mycar;              ///< not used by the code
  sky::Ref<sky::GameObject> ui;                 ///< in-race controls; the finish hides them
  sky::Ref<sky::GameObject> rcc_cam;            ///< not used by the code
  sky::Ref<sky::GameObject> wheelGlow;          ///< control-style button
  sky::Ref<sky::GameObject> btnGlow;            ///< the other control-style button
  sky::Ref<sky::GameObject> timer;              ///< not used by the code
  sky::Ref<sky::GameObject> begineer_Reward;    ///< milestone panel
  sky::Ref<sky::GameObject> inter_200;          ///< milestone panel
  sky::Ref<sky::GameObject> professional_350;   ///< milestone panel
  sky::Ref<sky::GameObject> heat_on_wheels150;  ///< milestone panel
  sky::Ref<sky::GameObject> load;               ///< not used by the code
  sky::Ref<sky::GameObject> win_btns;           ///< next, restart and home of the win panel
  sky::Ref<sky::GameObject> watch_video;        ///< the continue offer panel
  sky::Ref<sky::GameObject> circle_image;       ///< its countdown ring, with an animator
  sky::Ref<sky::GameObject> loading;            ///< loading screen shown by next
  std::vector<sky::Ref<sky::GameObject>> main_menu;  ///< 0 win panel, 1 failure panel, 2 pause panel
  std::vector<sky::Ref<sky::GameObject>> pos;        ///< not used by the code
  std::vector<sky::Ref<sky::GameObject>> lvls;       ///< course templates; entry k is level k + 1
  std::vector<sky::Ref<sky::GameObject>> blocks;     ///< entry 0 holds the built course
  std::vector<sky::Ref<sky::GameObject>> cars;       ///< not used by the code
  std::vector<sky::Ref<sky::GameObject>> c;          ///< not used by the code
  static inline bool iswin = false;        ///< level won: run the completion sequence next frame
  static inline bool isLevelFail = false;  ///< level failed: show the failure panel next frame
  static inline bool is_check = false;     ///< set when level 1 is completed
  static inline sky::Ref<GameController> ins;  ///< the live controller
  static inline int total = 0;             ///< coins won in this level
  sky::Ref<sky::Text> reward;              ///< coin count-up label
  sky::Ref<sky::AudioSource> au;           ///< plays every one-shot of the controller
  sky::AudioClip coinsSound;
  sky::AudioClip btn;
  sky::AudioClip pause_sound;
  sky::Ref<sky::Text> crntTime;            ///< level clock
  sky::Ref<sky::Text> lvlnotext;           ///< level number label
  sky::Ref<sky::GameObject> sounds;        ///< set by dely
  float LevelTime = 0.0f;                  ///< level clock (s)
  sky::Ref<sky::Transform> target;         ///< not used by the code
  sky::Ref<sky::Text> bestTime;            ///< win panel: time, best, medal, "NEW BEST"

  void Awake() override;
  void Start() override;
  void Update() override;

  // Level controller.
  void fail();
  void pause();
  void resume();
  void home();
  void restart();
  void next();
  void steering_();
  void wheel_();
  void dely();

  // Completion and the continue offer.
  void win();
  void level_complete();
  sky::Task bodyCounter(int count);
  void winbtn();
  void close_begineer();
  void Watch_video_yes();
  void no_video();
  /// A rewarded video ended without paying: the continue offer's countdown runs on.
  void videoNotWatched();
  void reward_video();

  /// The finish line was crossed: the level clock's reading is this ride's time.
  void lineCrossed();
  /// This ride's time at the finish line (ms), or -1 before it.
  long finishMs() const { return finishMs_; }
  /// The level clock runs (its start value is above 0); a clock that stands times nothing.
  bool clockRuns() const { return clockStart_ > 0.0f; }
  /// Seconds on the level clock since the level began.
  float rideSeconds() const { return LevelTime - clockStart_; }

  static void reflect(sky::Reflect<GameController>& r);

 private:
  void buildCourse(int level);
  void payReward(int level);
  void writeMilestones(int level);
  void marker(const std::string& key);
  void engineSounds(bool on);
  void playOnce(const sky::AudioClip& clip);
  void recordBestTime(int level);

  float clockStart_ = 0.0f;  // s; the level clock's start value
  long finishMs_ = -1;
};

}  // namespace game
