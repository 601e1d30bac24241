// SPDX-License-Identifier: MIT
#pragma once
// Lines a benchmark prints after every benchmark has run (ratios between two
// benchmarks of the same run, for example). Register from a static initialiser.
#include <functional>
#include <vector>

namespace skybench {

inline std::vector<std::function<void()>>& summaries() {
  static std::vector<std::function<void()>> list;
  return list;
}

/// Adds a printer that runs after all benchmarks, in registration order.
inline bool addSummary(std::function<void()> printer) {
  summaries().push_back(std::move(printer));
  return true;
}

}  // namespace skybench
