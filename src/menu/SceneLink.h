#pragma once
// A button target that opens a scene by index: the showroom of bikes and the way
// back from it to the menu.
#include "platform/core/behaviour.h"

namespace menu {

class SceneLink : public sky::Behaviour {
 public:
  /// Loads scene `index` at the end of this frame.
  void open(int index);

  static void reflect(sky::Reflect<SceneLink>& r) { r.op("open", &SceneLink::open); }
};

}  // namespace menu
