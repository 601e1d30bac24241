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
    r.field("panel", &OptionsPanel::panel)
        .field("windowText", &OptionsPanel::windowText)
        .field("scaleText", &OptionsPanel::scaleText)
        .field("volumeText", &OptionsPanel::volumeText)
        .field("effectsText", &OptionsPanel::effectsText)
        .field("engineText", &OptionsPanel::engineText)
        .field("musicText", &OptionsPanel::musicText)
        .field("frameTimeText", &OptionsPanel::frameTimeText)
        .field("ghostText", &OptionsPanel::ghostText)
        .field("keyTexts", &OptionsPanel::keyTexts)
        .field("keyMessage", &OptionsPanel::keyMessage)
        .field("displayPage", &OptionsPanel::displayPage)
        .field("soundPage", &OptionsPanel::soundPage)
        .field("keysPage", &OptionsPanel::keysPage)
        .field("tabs", &OptionsPanel::tabs)
        .field("tabColor", &OptionsPanel::tabColor)
        .field("shownTabColor", &OptionsPanel::shownTabColor)
        .field("volumeStep", &OptionsPanel::volumeStep)
        .op("open", &OptionsPanel::open)
        .op("close", &OptionsPanel::close)
        .op("showPage", &OptionsPanel::showPage)
        .op("toggleWindow", &OptionsPanel::toggleWindow)
        .op("nextScale", &OptionsPanel::nextScale)
        .op("volumeUp", &OptionsPanel::volumeUp)
        .op("volumeDown", &OptionsPanel::volumeDown)
        .op("soundUp", &OptionsPanel::soundUp)
        .op("soundDown", &OptionsPanel::soundDown)
        .op("toggleFrameTime", &OptionsPanel::toggleFrameTime)
        .op("toggleGhost", &OptionsPanel::toggleGhost)
        .op("rebind", &OptionsPanel::rebind)
        .op("resetKeys", &OptionsPanel::resetKeys);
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
