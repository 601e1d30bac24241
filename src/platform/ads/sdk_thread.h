// SPDX-License-Identifier: MIT
#pragma once
// A worker thread of an ad SDK: runs posted jobs in due order, each after its
// delay. The primary network raises its events here, never on the main thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sky {

class SdkThread {
 public:
  SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;
  /// Drops jobs not yet due and stops the thread (joined, unless a job of its own is letting go).
  ~SdkThread();

  /// Runs `job` on the worker after `delaySeconds` of real time (s, >= 0); false once stopping.
  bool post(std::function<void()> job, float delaySeconds = 0.0f);
  /// Runs `job` on the worker and returns once it has run (not from the worker itself).
  void runAndWait(std::function<void()> job);
  /// The worker's id, for checks that an event came from it.
  std::thread::id id() const { return id_; }

 private:
  struct Queue;  // shared with the thread, so a detached worker never touches freed memory
  static void loop(std::shared_ptr<Queue> queue);

  std::shared_ptr<Queue> queue_;
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace sky
