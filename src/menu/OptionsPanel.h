// SPDX-License-Identifier: MIT
#pragma once
// The options panel of the main menu: window mode, render scale, master volume and the
// frame-time readout. Each choice
// is stored at once under the options keys (platform/core/options.h) and applied: the volume
// here, the window and the render scale by the window frontend, which follows the store.
#include "platform/core/behaviour.h"
#include "platform/ui/widgets.h"

namespace menu {

class OptionsPanel : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> panel;    ///< the dialog
  sky::Ref<sky::Text> windowText;     ///< "WINDOWED" / "FULL SCREEN"
  sky::Ref<sky::Text> scaleText;      ///< "AUTO", "100 %", ...
  sky::Ref<sky::Text> volumeText;     ///< "80 %"
  sky::Ref<sky::Text> frameTimeText;  ///< "ON" / "OFF"
  int volumeStep = 10;                ///< percent per press of - or +

  void Start() override;
  void open();
  void close();
  /// Windowed <-> full screen.
  void toggleWindow();
  /// auto -> 100 -> 75 -> 50 -> auto.
  void nextScale();
  void volumeUp();
  void volumeDown();
  /// Shows or hides the frame-time readout.
  void toggleFrameTime();

  static void reflect(sky::Reflect<OptionsPanel>& r) {
    r.field("panel", &OptionsPanel::panel)
        .field("windowText", &OptionsPanel::windowText)
        .field("scaleText", &OptionsPanel::scaleText)
        .field("volumeText", &OptionsPanel::volumeText)
        .field("frameTimeText", &OptionsPanel::frameTimeText)
        .field("volumeStep", &OptionsPanel::volumeStep)
        .op("open", &OptionsPanel::open)
        .op("close", &OptionsPanel::close)
        .op("toggleWindow", &OptionsPanel::toggleWindow)
        .op("nextScale", &OptionsPanel::nextScale)
        .op("volumeUp", &OptionsPanel::volumeUp)
        .op("volumeDown", &OptionsPanel::volumeDown)
        .op("toggleFrameTime", &OptionsPanel::toggleFrameTime);
  }

 private:
  void show();
  void setVolume(int percent);
};

/// Applies the stored master volume to the audio device (every start, menu or not).
void applyStoredOptions(sky::Engine& engine);

}  // namespace menu
