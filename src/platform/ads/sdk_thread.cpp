// SPDX-License-Identifier: MIT
#include "platform/ads/sdk_thread.h"

#include <algorithm>
#include <future>

namespace sky {

using Clock = std::chrono::steady_clock;

struct SdkThread::Queue {
  struct Job {
    Clock::time_point due;
    long order = 0;  // keeps equal due times in posting order
    std::function<void()> run;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Job> jobs;
  long posted = 0;
  bool stopping = false;
};

SdkThread::SdkThread() : queue_(std::make_shared<Queue>()), thread_(loop, queue_), id_(thread_.get_id()) {}

SdkThread::~SdkThread() {
  std::vector<Queue::Job> dropped;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
    dropped.swap(queue_->jobs);
  }
  queue_->wake.notify_all();
  // The last owner can let go inside a job; joining from the worker itself would deadlock.
  if (std::this_thread::get_id() == id_) thread_.detach();
  else thread_.join();
}

bool SdkThread::post(std::function<void()> job, float delaySeconds) {
  auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(std::max(0.0f, delaySeconds)));
  {
    std::lock_guard lock(queue_->mutex);
    if (queue_->stopping) return false;
    queue_->jobs.push_back(Queue::Job{Clock::now() + delay, queue_->posted++, std::move(job)});
  }
  queue_->wake.notify_all();
  return true;
}

void SdkThread::runAndWait(std::function<void()> job) {
  std::promise<void> done;
  auto finished = done.get_future();
  bool queued = post([&] {
    job();
    done.set_value();
  });
  if (queued) finished.wait();
}

void SdkThread::loop(std::shared_ptr<Queue> q) {
  std::unique_lock lock(q->mutex);
  while (!q->stopping) {
    if (q->jobs.empty()) {
      q->wake.wait(lock);
      continue;
    }
    auto next = std::min_element(q->jobs.begin(), q->jobs.end(), [](const Queue::Job& a, const Queue::Job& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next->due > Clock::now()) {
      // A copy: the wait reads its deadline after waking, when `post` may have moved the jobs.
      const auto due = next->due;
      q->wake.wait_until(lock, due);
      continue;
    }
    auto run = std::move(next->run);
    q->jobs.erase(next);
    lock.unlock();
    run();
    run = nullptr;  // release what the job held before taking the lock again
    lock.lock();
  }
}

}  // namespace sky
