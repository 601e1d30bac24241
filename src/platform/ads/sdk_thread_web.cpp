// SPDX-License-Identifier: MIT
// The ad SDK's worker in a browser build: a page without cross-origin isolation has no threads,
// so the jobs wait in a queue on the main thread and run from a browser timer between frames,
// in due order, each after its delay.
#include "platform/ads/sdk_thread.h"

#include <emscripten/eventloop.h>

#include <algorithm>

namespace sky {

using Clock = std::chrono::steady_clock;

struct SdkThread::Queue {
  struct Job {
    Clock::time_point due;
    long order = 0;  // keeps equal due times in posting order
    std::function<void()> run;
  };
  std::vector<Job> jobs;
  long posted = 0;
  bool stopping = false;
  bool running = false;        // inside the timer; jobs that a job posts are seen by its loop
  bool armed = false;          // a timer is set for `armedFor`
  Clock::time_point armedFor;  // its deadline

  std::vector<Job>::iterator earliest() {
    return std::min_element(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
  }

  // Sets a timer for `due` unless one is set for no later. The timer holds the queue weakly,
  // so one that fires after its owner is gone does nothing; a later timer left over finds
  // nothing due and costs nothing.
  static void arm(const std::shared_ptr<Queue>& q, Clock::time_point due) {
    if (q->armed && q->armedFor <= due) return;
    q->armed = true;
    q->armedFor = due;
    const double ms = std::chrono::duration<double, std::milli>(due - Clock::now()).count();
    emscripten_set_timeout(fire, std::max(0.0, ms) + 1.0, new std::weak_ptr<Queue>(q));  // +1 ms: never early
  }

  static void fire(void* raw) {
    std::unique_ptr<std::weak_ptr<Queue>> ticket(static_cast<std::weak_ptr<Queue>*>(raw));
    if (auto q = ticket->lock()) {
      q->armed = false;
      SdkThread::loop(std::move(q));
    }
  }
};

SdkThread::SdkThread() : queue_(std::make_shared<Queue>()), id_(std::this_thread::get_id()) {}

SdkThread::~SdkThread() {
  queue_->stopping = true;
  queue_->jobs.clear();
}

bool SdkThread::post(std::function<void()> job, float delaySeconds) {
  if (queue_->stopping) return false;
  const auto delay =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(std::max(0.0f, delaySeconds)));
  queue_->jobs.push_back(Queue::Job{Clock::now() + delay, queue_->posted++, std::move(job)});
  // Never run from here, even when due: post() returns before the job runs, as with a thread.
  if (!queue_->running) Queue::arm(queue_, queue_->jobs.back().due);
  return true;
}

void SdkThread::runAndWait(std::function<void()> job) {
  // The worker is this thread: waiting for a timer would never return.
  if (!queue_->stopping) job();
}

void SdkThread::loop(std::shared_ptr<Queue> q) {
  if (q->running) return;
  q->running = true;
  while (!q->stopping && !q->jobs.empty()) {
    auto next = q->earliest();
    if (next->due > Clock::now()) break;
    auto run = std::move(next->run);
    q->jobs.erase(next);
    run();
  }
  q->running = false;
  if (!q->stopping && !q->jobs.empty()) Queue::arm(q, q->earliest()->due);
}

}  // namespace sky
