// SPDX-License-Identifier: MIT
// The pieces that carry SDK events between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/ads/ad_event.h"
#include "platform/ads/main_thread_queue.h"
#include "platform/ads/sdk_thread.h"

namespace {

// Exercises a job queue drained on the calling thread, a worker thread that runs delayed jobs, and
// an event with removable handlers. The queue tests post from producer threads and check what each
// drain() returns, which jobs it ran and where. The worker tests post jobs with delays in seconds
// and block on a future or runAndWait() before reading results, so they need no sleeps. The event
// test raises values before and after a handler is removed.
TEST(MainThreadQueue, RunsPostsFromOtherThreadsInOrderOnTheDrainingThread) {
  sky::MainThreadQueue queue;
  std::vector<int> seen;
  std::vector<std::thread::id> ranOn;
  std::thread producer([&] {
    for (int i = 0; i < 100; ++i) queue.post([&seen, &ranOn, i] { seen.push_back(i), ranOn.push_back(std::this_thread::get_id()); });
  });
  producer.join();
  EXPECT_TRUE(seen.empty()) << "nothing runs before the drain";
  EXPECT_EQ(queue.drain(), 100);
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MainThreadQueue, JobsPostedWhileDrainingWaitForTheNextDrain) {
  sky::MainThreadQueue queue;
  int inner = 0;
  // The outer job posts from inside drain(), so the first drain counts 1 and leaves the nested job
  // for the second.
  queue.post([&] { queue.post([&] { ++inner; }); });
  EXPECT_EQ(queue.drain(), 1);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(queue.drain(), 1);
  EXPECT_EQ(inner, 1);
}

TEST(MainThreadQueue, ClosedQueueDropsWaitingAndLaterJobs) {
  sky::MainThreadQueue queue;
  int ran = 0;
  queue.post([&] { ++ran; });
  queue.close();
  queue.post([&] { ++ran; });
  EXPECT_EQ(queue.drain(), 0);
  EXPECT_EQ(ran, 0);
}

TEST(MainThreadQueue, ConcurrentPostsAndDrainsLoseNothing) {
  sky::MainThreadQueue queue;
  std::atomic<bool> done{false};
  // A plain int is enough because the jobs increment it inside drain(), which runs here on the
  // test thread; the producers merely post.
  int ran = 0;
  std::vector<std::thread> producers;
  for (int t = 0; t < 4; ++t)
    producers.emplace_back([&] {
      for (int i = 0; i < 500; ++i) queue.post([&ran] { ++ran; });
    });
  std::thread closer([&] {
    for (auto& p : producers) p.join();
    done = true;
  });
  while (!done) queue.drain();
  closer.join();
  // Jobs posted after the loop's last drain but before done was set are still waiting, and this
  // picks them up: 4 threads x 500 posts = 2000.
  queue.drain();
  EXPECT_EQ(ran, 2000);
}

TEST(SdkThread, RunsJobsOnItsOwnThreadInDueOrder) {
  sky::SdkThread sdk;
  std::vector<int> order;
  std::thread::id ranOn;
  // Posted first but due 50 ms later, so the undelayed job below overtakes it and order becomes
  // {1, 2}.
  sdk.post([&] { order.push_back(2); }, 0.05f);
  sdk.post([&] { order.push_back(1), ranOn = std::this_thread::get_id(); });
  sdk.runAndWait([] {});  // due at once, after the first undelayed job
  EXPECT_EQ(ranOn, sdk.id());
  EXPECT_NE(ranOn, std::this_thread::get_id());
  std::promise<void> later;
  // Due after the 0.05 s job, so once this promise is set both entries are in order and the vector
  // can be read here.
  sdk.post([&] { later.set_value(); }, 0.06f);
  later.get_future().wait();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(SdkThread, StoppingDropsJobsNotYetDue) {
  std::atomic<int> ran{0};
  {
    // The inner scope destroys the thread while its job is still 60 s away; ran is declared
    // outside so it can be read afterwards.
    sky::SdkThread sdk;
    sdk.post([&] { ++ran; }, 60.0f);
  }
  EXPECT_EQ(ran, 0);
}

TEST(AdEvent, UnsubscribedHandlerIsNotCalledAndOthersStay) {
  sky::AdEvent<int> event;
  int a = 0, b = 0;
  int idA = event.subscribe([&](int v) { a += v; });
  event.subscribe([&](int v) { b += v; });
  event.raise(2);
  event.unsubscribe(idA);
  event.raise(3);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(event.size(), 1u);
}

}  // namespace
