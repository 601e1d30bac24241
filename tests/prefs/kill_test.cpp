// SPDX-License-Identifier: MIT
// A writer killed at random moments must never lose a save that returned, nor
// leave a store that opens as damaged.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "prefs_fixture.h"

namespace sky::test {
namespace {

// Child side: save ever larger values and report each one after save() returns.
[[noreturn]] void writeForever(const std::filesystem::path& folder, int first, int reportFd) {
  auto result = PrefStore::open(folder);
  if (!result.ok()) ::_exit(3);
  PrefStore& store = *result.store;
  for (int value = first;; ++value) {
    store.setInt("counter", value);
    store.setString("mirror", std::to_string(value));  // must always match "counter"
    store.setString("filler" + std::to_string(value % 50), std::string(200, 'f'));
    store.save();
    const std::string line = "saved " + std::to_string(value) + "\n";
    if (::write(reportFd, line.data(), line.size()) < 0) ::_exit(4);
  }
}

// Parent side: the last value the child reported before it died.
int lastReported(int readFd) {
  std::string all;
  char buffer[4096];
  for (ssize_t got; (got = ::read(readFd, buffer, sizeof buffer)) > 0;) all.append(buffer, got);
  int last = -1;
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("saved ", 0) == 0) last = std::stoi(line.substr(6));
  }
  return last;
}

TEST_F(PrefsTest, KilledWriterNeverLosesASavedValue) {
  constexpr int rounds = 40;
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 25000);
  int next = 1;
  int roundsWithSaves = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      writeForever(folder(), next, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with status " << WEXITSTATUS(status);
    const int reported = lastReported(pipeFds[0]);
    ::close(pipeFds[0]);

    auto result = PrefStore::open(folder());
    ASSERT_TRUE(result.ok()) << result.error;
    const PrefStore& store = *result.store;
    const int counter = store.getInt("counter");
    EXPECT_GE(counter, reported);
    EXPECT_EQ(store.getString("mirror"), store.hasKey("counter") ? std::to_string(counter) : "");
    if (reported >= next) ++roundsWithSaves;
    next = std::max(counter, reported) + 1;
  }
  EXPECT_TRUE(logLines().empty()) << "no store was found damaged: " << logLines().front();
  EXPECT_GT(roundsWithSaves, rounds / 4) << "too few kills landed after a save to mean anything";
}

}  // namespace
}  // namespace sky::test
