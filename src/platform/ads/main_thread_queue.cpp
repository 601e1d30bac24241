// SPDX-License-Identifier: MIT
#include "platform/ads/main_thread_queue.h"

namespace sky {

// Guards a job list with one mutex: posts append to it, a drain takes it whole, and closing
// empties it for good.
void MainThreadQueue::post(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (!closed_) jobs_.push_back(std::move(job));
}

int MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(jobs_);
  }
  // Runs with the mutex released, so a job may call post() without deadlocking.
  for (auto& job : batch) job();
  return static_cast<int>(batch.size());
}

void MainThreadQueue::close() {
  std::vector<std::function<void()>> dropped;  // destroyed outside the lock
  std::lock_guard lock(mutex_);
  closed_ = true;
  dropped.swap(jobs_);
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

}  // namespace sky
