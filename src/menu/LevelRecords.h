// SPDX-License-Identifier: MIT
#pragma once
// Level tiles show what the player has done on them: the best time over every bike and the best
// medal, read from the store's "best.<level>.<bike number>" and "medal.<level>.<bike number>"
// keys that a finished ride writes. A level never finished shows nothing.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/widgets.h"

namespace menu {

class LevelRecords : public sky::Behaviour {
 public:
  static constexpr int kBikes = 7;  ///< bike numbers 1..7 in the store keys

  /// Time labels, one per level in level order (tile n's "Record/Time").
  std::vector<sky::Ref<sky::Text>> times;
  /// Medal labels, the same order (tile n's "Record/Medal").
  std::vector<sky::Ref<sky::Text>> medals;

  void Start() override;

  /// Rewrites every tile's labels from the store.
  void refresh();

  /// "5.58 s" under a minute, "1:02.4" above, for a time in ms.
  static std::string tileTime(long ms);

  static void reflect(sky::Reflect<LevelRecords>& r) {
    SKY_FIELD(r, times);
    SKY_FIELD(r, medals);
    r.op("refresh", &LevelRecords::refresh);
  }
};

}  // namespace menu
