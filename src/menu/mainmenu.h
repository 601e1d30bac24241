// SPDX-License-Identifier: MIT
#pragma once
// The menu scene's controller: the four panels (main, level selection, quit,
// garage), level unlocking from saved progress, the first-run gift and the
// tutorial overlays, the daily reward, the links, and the level start. It also
// holds the current level number and the level clock's start value, which the
// gameplay scene takes over.
#include <string>
#include <vector>

#include "platform/core/audio_source.h"
#include "platform/core/behaviour.h"

namespace menu {

class mainmenu : public sky::Behaviour {
 public:
  std::vector<sky::Ref<sky::GameObject>> main_;  ///< panels: 0 main, 1 level selection, 2 quit, 3 garage
  std::vector<sky::Ref<sky::GameObject>> effect;
  std::vector<sky::Ref<sky::GameObject>> lvls;  ///< level buttons; a label on each one's first child
  bool isplay = false;
  bool isback = false;
  bool isquit = false;     ///< run `quit` next frame
  bool isStore = false;    ///< run `store` next frame
  bool isBckLvls = false;  ///< run `backToLVs` next frame
  static inline int lvl = 0;  ///< current level number, 1..50
  int selectedGunNo = 0;      ///< level page shown, 0-based
  sky::Ref<sky::GameObject> loading;  ///< loading overlay
  // First-run tutorial overlays (`play_tutorial` is kept for the scene only).
  sky::Ref<sky::GameObject> initial_panal;
  sky::Ref<sky::GameObject> play_tutorial;
  sky::Ref<sky::GameObject> lvl_tutorial;
  sky::Ref<sky::GameObject> store_tutorial;
  sky::Ref<sky::GameObject> yes_tutorial;
  sky::Ref<sky::GameObject> lets_go;
  sky::Ref<sky::GameObject> inapp_tutorial;
  sky::Ref<sky::GameObject> daily_reward_panal;
  sky::Ref<sky::GameObject> car_purchase1;  ///< notice: bike 1 bought (shown by the garage)
  sky::Ref<sky::GameObject> car_purchase4;  ///< notice: bike 4 bought (shown by the garage)
  sky::Ref<sky::GameObject> scroll_;
  sky::Ref<sky::GameObject> levels;
  sky::Ref<sky::GameObject> move;
  sky::Ref<sky::GameObject> reward_500;  ///< notice of the 500-coin tutorial gift
  sky::Ref<sky::GameObject> cam;
  sky::Ref<sky::AudioSource> au;  ///< plays the click
  sky::AudioClip btn;             ///< the click
  std::vector<sky::Ref<sky::GameObject>> lvls_panals;  ///< level pages
  std::vector<sky::Ref<sky::GameObject>> dot5;         ///< page dots, one per page
  static inline sky::Ref<mainmenu> ins;                ///< the live menu controller
  static inline float currentTime = 0.0f;              ///< level clock start value (s)
  // Link addresses opened by `rate`, `more` and `privcy_` (scene settings).
  std::string rateUrl = "https://skyramp.example/store";
  std::string moreUrl = "https://skyramp.example/developer";
  std::string privacyUrl = "https://skyramp.example/privacy";

  void Start() override;
  void Update() override;

  void play();
  void back();
  void store();
  void backToLVs();
  void quit();
  void no();
  void yes();
  /// Chooses level `i` and opens the garage.
  void lvlSelection(int i);
  void levelTime(float time);
  /// Shows the loading overlay, asks for an interstitial and starts the level 3 s later.
  void laoding_level();
  void Stay();
  void show_();
  void next();
  void pre();
  void ok();
  void claim_dailyreward();
  void ok_dailyreward();
  void inapp();
  void car_purchese();
  void leaderBoard();
  void Achievement();
  void rate();
  void more();
  void privcy_();
  /// Opens `ur` (http, https and mailto only).
  void link(std::string ur);
  void fbrewrd();

  static void reflect(sky::Reflect<mainmenu>& r);

 private:
  void click();
  /// Shows only panel `t`; `extras` run when it was not shown yet, just before it shows.
  template <class Extras>
  void showOnly(int t, Extras&& extras);
  void unlockLevels();
  /// A one-time marker: runs `action`, writes `key` = 1 and saves, unless `key` exists.
  template <class Action>
  void marker(const char* key, Action&& action);
  void addCoins(int amount);
  void turnPage(int step);
};

}  // namespace menu
