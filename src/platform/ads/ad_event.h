// SPDX-License-Identifier: MIT
#pragma once
// An SDK event that handlers subscribe to. SDKs may raise events on their own
// threads, so subscribing, unsubscribing and raising are safe from any thread;
// a handler runs on the raising thread, outside the lock.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sky {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  /// Adds a handler; returns its id for unsubscribe (never 0).
  int subscribe(Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(++lastId_, std::move(handler));
    return lastId_;
  }
  /// Removes a handler. A raise already under way on another thread may still call it once.
  void unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  /// Number of handlers subscribed now.
  size_t size() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }
  /// Calls every handler subscribed at the moment of the call, in subscription order.
  void raise(Args... args) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& h : copy) h.second(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int lastId_ = 0;
};

}  // namespace sky
