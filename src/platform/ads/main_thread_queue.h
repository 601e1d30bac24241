// SPDX-License-Identifier: MIT
#pragma once
// Hands work from SDK threads to the main thread. Any thread posts; the main
// thread drains once a frame, so handlers that touch scene state run where
// scene state lives. Once closed, posts are dropped: a late SDK callback for
// an owner that is gone does nothing.
#include <functional>
#include <mutex>
#include <vector>

namespace sky {

class MainThreadQueue {
 public:
  /// Queues `job` for the next drain; dropped when the queue is closed. Any thread.
  void post(std::function<void()> job);
  /// Runs every job queued so far, in posting order; returns how many ran. Main thread.
  /// Jobs posted while draining wait for the next drain.
  int drain();
  /// Drops queued jobs and refuses new ones.
  void close();
  /// Jobs waiting now.
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> jobs_;
  bool closed_ = false;
};

}  // namespace sky
