// SPDX-License-Identifier: MIT
#pragma once
// The garage on the menu's garage panel: seven bikes on stands, a camera that
// glides to the selected stand, per-bike panels, locks, buy and play buttons,
// purchases from the coin balance and the upgrade bars. Holds the selected
// bike index, which the gameplay scene reads to spawn the bike.
#include <string>
#include <vector>

#include "platform/core/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/ui/widgets.h"

namespace menu {

class lerp_cam_main : public sky::Behaviour {
 public:
  float transitionDuration = 3.5f;  ///< divides the glide's speed (s); larger glides slower
  std::vector<sky::Ref<sky::Transform>> target;    ///< camera stand of each bike
  std::vector<sky::Ref<sky::GameObject>> horsePnl;  ///< information panel of each bike
  std::vector<sky::Ref<sky::GameObject>> locks;     ///< lock mark of each bike
  std::vector<sky::Ref<sky::GameObject>> conformsBtn;  ///< buy button of each bike
  std::vector<sky::Ref<sky::GameObject>> playbtn;      ///< play button of each bike
  std::vector<sky::Ref<sky::GameObject>> horses;       ///< display model of each bike
  sky::Ref<sky::Transform> initialPos;  ///< where each glide step starts from
  sky::Ref<sky::GameObject> lerpCam;    ///< the garage camera
  static inline bool isLerp = false;    ///< start a glide next frame
  float t_ = 6.0f;
  static inline int i = 0;  ///< selected bike index, 0..6 (bike N = index N - 1)
  float time = 0.0f;
  float time1 = 0.0f;
  sky::Ref<sky::GameObject> btnPlay;
  sky::Ref<sky::GameObject> btnBuy;
  static inline sky::Ref<lerp_cam_main> Instance;  ///< the live garage controller
  sky::Ref<sky::GameObject> notCoins;      ///< not-enough-coins panel
  sky::Ref<sky::GameObject> pre;           ///< previous-bike button
  sky::Ref<sky::GameObject> nxt;           ///< next-bike button
  sky::Ref<sky::GameObject> confromPanal;  ///< purchase confirmation panel
  sky::Ref<sky::GameObject> conformation_btn;
  sky::Ref<sky::AudioSource> au;  ///< plays the garage sounds
  sky::AudioClip car_change;      ///< bike change
  sky::AudioClip btnclick;        ///< click
  sky::AudioClip nos;             ///< purchase
  sky::Ref<sky::Text> score;      ///< coin balance label
  float timercam = 0.0f;

  /// Price of each bike by index (coins).
  static constexpr int kPrices[7] = {400, 1500, 2800, 5000, 6000, 8000, 12000};

  void Start() override;
  void Update() override;

  void LerpNext();
  void LerpPreviouse();
  void Conformation();
  /// Buys the selected bike when the balance covers its price.
  void Buy();
  void no_Pnl();
  void not_cash();
  void ResetPnl();
  void ResetPanals();
  void Armor();
  /// One upgrade step of the selected bar for attribute `btn`.
  void Pluse(std::string btn);
  void car1();
  void car2();
  void car3();
  void car4();
  void car5();
  void car6();
  void car7();
  void ChangeIndex();
  void ontimerchanger();

  /// The camera glide: one step a frame towards the selected stand.
  sky::Task glide();

  static void reflect(sky::Reflect<lerp_cam_main>& r);

 private:
  void ready(int bike);
  void ownedLook(int index);
};

}  // namespace menu
