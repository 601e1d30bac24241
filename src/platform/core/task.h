// SPDX-License-Identifier: MIT
#pragma once
// Resumable tasks: C++20 coroutines that the engine resumes between frames.
//
//   sky::Task countUp() {
//     for (int i = 0; i < 10; ++i) co_await sky::WaitForSeconds{0};  // next frame
//     co_await sky::WaitForSeconds{1.5f};                             // game time
//   }
//
// A task runs at once when started, up to its first wait. A zero-second wait
// resumes on a later frame, never the same one; a timed wait counts scaled game
// time, so it stretches when the time scale is lowered. A task ends with its
// behaviour or its scene.
#include "platform/core/coroutine.h"
#include <exception>
#include <utility>

namespace sky {

class Task {
 public:
  struct promise_type {
    float waitSeconds = 0.0f;  ///< length of the wait the task is suspended in (s)
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  /// Runs the task up to its next wait.
  void resume() {
    if (!done()) handle_.resume();
  }
  /// Seconds of game time the task asked to wait at its last suspension.
  float waitSeconds() const { return handle_ ? handle_.promise().waitSeconds : 0.0f; }

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Awaitable timed wait, in seconds of scaled game time (0 = the next frame).
struct WaitForSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
  void await_resume() const noexcept {}
};

}  // namespace sky
