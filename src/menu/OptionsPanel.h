// SPDX-License-Identifier: MIT
#pragma once
// The options panel of the main menu, on three pages: display (window mode, render scale, the
// frame-time readout, the ghost), sound (master, effects, engine and music volume) and keys (the
// ride controls, rebindable, with a reset). Each choice is stored at once under the options keys
// (platform/core/options.h) and applied: volumes and keys here, the window and the render scale
// by the window frontend, which follows the store.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/widgets.h"

namespace menu {

class OptionsPanel : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> panel;    ///< the dialog
  sky::Ref<sky::Text> windowText;     ///< "WINDOWED" / "FULL SCREEN"
  sky::Ref<sky::Text> scaleText;      ///< "AUTO", "100 %", ...
  sky::Ref<sky::Text> volumeText;     ///< master volume, "80 %"
  sky::Ref<sky::Text> effectsText;    ///< effects volume
  sky::Ref<sky::Text> engineText;     ///< engine volume
  sky::Ref<sky::Text> musicText;      ///< music volume
  sky::Ref<sky::Text> frameTimeText;  ///< "ON" / "OFF"
  sky::Ref<sky::Text> ghostText;      ///< "ON" / "OFF"
  std::vector<sky::Ref<sky::Text>> keyTexts;  ///< one per ride control, in the bindings' order
  sky::Ref<sky::Text> keyMessage;     ///< what the last rebinding did, or why it did not
  /// The pages' controls, shown one page at a time (display, sound, keys).
  std::vector<sky::Ref<sky::GameObject>> displayPage, soundPage, keysPage;
  std::vector<sky::Ref<sky::Image>> tabs;  ///< the page buttons' backgrounds, in page order
  glm::vec4 tabColor{0.18f, 0.53f, 0.87f, 1};       ///< a tab's background (RGBA 0..1)
  glm::vec4 shownTabColor{0.15f, 0.68f, 0.38f, 1};  ///< the shown page's tab (RGBA 0..1)
  int volumeStep = 10;                ///< percent per press of - or +

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void open();
  void close();
  /// Page 0 display, 1 sound, 2 keys.
  void showPage(int page);
  /// Windowed <-> full screen.
  void toggleWindow();
  /// auto -> 100 -> 75 -> 50 -> auto.
  void nextScale();
  /// Master volume.
  void volumeUp();
  void volumeDown();
  /// One kind's volume: 0 effects, 1 engine, 2 music.
  void soundUp(int group);
  void soundDown(int group);
  /// Shows or hides the frame-time readout.
  void toggleFrameTime();
  void toggleGhost();
  /// Waits for the next key press and binds it to ride control `action` (the bindings' order);
  /// Escape (or the pad's back) cancels.
  void rebind(int action);
  /// Every ride control back on its default keys.
  void resetKeys();

  /// The control waiting for its new key, or -1.
  int waitingFor() const { return waiting_; }

  static void reflect(sky::Reflect<OptionsPanel>& r) {
    SKY_FIELD(r, panel);
    SKY_FIELD(r, windowText);
    SKY_FIELD(r, scaleText);
    SKY_FIELD(r, volumeText);
    SKY_FIELD(r, effectsText);
    SKY_FIELD(r, engineText);
    SKY_FIELD(r, musicText);
    SKY_FIELD(r, frameTimeText);
    SKY_FIELD(r, ghostText);
    SKY_FIELD(r, keyTexts);
    SKY_FIELD(r, keyMessage);
    SKY_FIELD(r, displayPage);
    SKY_FIELD(r, soundPage);
    SKY_FIELD(r, keysPage);
    SKY_FIELD(r, tabs);
    SKY_FIELD(r, tabColor);
    SKY_FIELD(r, shownTabColor);
    SKY_FIELD(r, volumeStep);
    r.op("open", &OptionsPanel::open);
    r.op("close", &OptionsPanel::close);
    r.op("showPage", &OptionsPanel::showPage);
    r.op("toggleWindow", &OptionsPanel::toggleWindow);
    r.op("nextScale", &OptionsPanel::nextScale);
    r.op("volumeUp", &OptionsPanel::volumeUp);
    r.op("volumeDown", &OptionsPanel::volumeDown);
    r.op("soundUp", &OptionsPanel::soundUp);
    r.op("soundDown", &OptionsPanel::soundDown);
    r.op("toggleFrameTime", &OptionsPanel::toggleFrameTime);
    r.op("toggleGhost", &OptionsPanel::toggleGhost);
    r.op("rebind", &OptionsPanel::rebind);
    r.op("resetKeys", &OptionsPanel::resetKeys);
  }

 private:
  void show();
  void setVolume(const char* key, int percent);
  void stopWaiting();
  int page_ = 0;
  int waiting_ = -1;
};

/// Applies the stored volumes and ride keys to the audio device and the input (every start,
/// menu or not).
void applyStoredOptions(sky::Engine& engine);

}  // namespace menu
