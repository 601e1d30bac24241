// SPDX-License-Identifier: MIT
#pragma once
// The landscape around a course: names a scenery description (content/scenery/<preset>.json)
// that the renderer generates at load, in this object's frame (y = 0 is the ground, up +y),
// kept clear of every mesh of the tree this object belongs to. The description also sets the
// sky, the sun and the clouds while the object is active.
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

class Scenery : public Component {
 public:
  std::string preset;  ///< description file under content/scenery/, without ".json"
  int seed = 1;        ///< varies the placement between courses of the same preset

  static void reflect(Reflect<Scenery>& r) {
    SKY_FIELD(r, preset).names("scenery");
    SKY_FIELD(r, seed);
  }
};

}  // namespace sky
