// SPDX-License-Identifier: MIT
// Which links reach the desktop opener, and with what argv.
#include <dirent.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/services/url_opener.h"

namespace sky {
namespace {

using Argv = std::vector<std::string>;

// Captures the log for one test and gives the real logger back afterwards.
class LogCapture {
 public:
  // previous_ takes its share of the old logger before the body replaces the default, so the old
  // one stays alive until the destructor restores it.
  LogCapture() : previous_(spdlog::default_logger()) {
    // The sink keeps a reference to out_, so this logger must stop being the default before out_
    // is destroyed.
    auto logger = std::make_shared<spdlog::logger>(
        "capture", std::make_shared<spdlog::sinks::ostream_sink_st>(out_));
    // Level and message with no timestamp, so a test can compare a line from its first character.
    logger->set_pattern("%l %v");
    spdlog::set_default_logger(logger);
  }
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  // Splits the captured text at newlines. A raw newline inside a message would therefore show up
  // as an extra entry, which the refused-link test relies on.
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }

 private:
  std::ostringstream out_;
  std::shared_ptr<spdlog::logger> previous_;
};

TEST(UrlOpener, AllowedLinksGoToTheOpenerAsOneArgument) {
  const std::string allowed[] = {
      "http://example.com",
      "https://example.com/path?q=1&r=2#frag",
      "HTTPS://Example.COM/",
      "mailto:player@example.com",
      "MailTo:someone@example.org?subject=Hi%20there",
      "https://example.com/a;rm%20-rf%20$HOME`x`",  // shell syntax is harmless without a shell
  };
  for (const std::string& url : allowed) {
    std::vector<Argv> calls;
    LogCapture log;
    // The lambda takes the place of the real spawner, so no program starts and the argv can be
    // inspected.
    const bool opened = openUrl(url, [&](const Argv& argv) {
      calls.push_back(argv);
      return true;
    });
    EXPECT_TRUE(opened) << url;
    ASSERT_EQ(calls.size(), 1u) << url;
    EXPECT_EQ(calls[0], (Argv{"xdg-open", url}));
    EXPECT_TRUE(log.lines().empty()) << url;
  }
}

TEST(UrlOpener, OtherLinksAreRefusedWithOneLogLine) {
  struct Case {
    std::string url;
    const char* why;
  };
  // The explicit length 22 covers the 20 characters up to the last slash, the NUL and the x;
  // without it the string would end at the NUL. In the mailto rows the field name is compared
  // after decoding and lower-casing: %61ttach is reported as attach, ATTACHMENT as attachment.
  const Case refused[] = {
      {"", "only http, https and mailto"},
      {"ftp://example.com/file", "only http, https and mailto"},
      {"file:///etc/passwd", "only http, https and mailto"},
      {"javascript:alert(1)", "only http, https and mailto"},
      {"httpx://example.com", "only http, https and mailto"},
      {" http://example.com", "only http, https and mailto"},
      {"--help", "only http, https and mailto"},
      {"http://", "nothing after its scheme"},
      {"mailto:", "nothing after its scheme"},
      {"http://exa mple.com", "space, control character"},
      {"http://example.com/\nSecond line", "space, control character"},
      {"https://example.com/\t", "space, control character"},
      {"https://example.com/\x7f", "space, control character"},
      {std::string("https://example.com/\0x", 22), "space, control character"},
      {"https://exämple.com", "non-ASCII"},
      // Only subject and body may be prefilled: an attach field could mail a local file.
      {"mailto:a@example.com?attach=/home/u/.ssh/id_rsa", "only subject and body, not \"attach\""},
      {"mailto:a@example.com?subject=Hi&ATTACHMENT=x", "not \"attachment\""},
      {"mailto:a@example.com?subject=Hi&%61ttach=x", "not \"attach\""},
      {"mailto:a@example.com?body=x&bcc=b@example.com", "not \"bcc\""},
      {"mailto:a@example.com?cc=b@example.com", "not \"cc\""},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(::testing::PrintToString(c.url));
    int calls = 0;
    LogCapture log;
    // The comma expression counts the call and returns true, so a false from openUrl can't be
    // blamed on the spawner.
    EXPECT_FALSE(openUrl(c.url, [&](const Argv&) { return ++calls, true; }));
    EXPECT_EQ(calls, 0);
    EXPECT_NE(urlRejection(c.url).find(c.why), std::string::npos) << urlRejection(c.url);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << "control bytes are escaped so the log stays one line";
    // Searching backwards from position 0 makes this a prefix test: the result is 0 on a match and
    // npos otherwise.
    EXPECT_EQ(lines[0].rfind("warning Not opening link \"", 0), 0u) << lines[0];
  }
}

TEST(UrlOpener, MailLinksMayPrefillSubjectAndBody) {
  // Also accepted are a capitalised field name, an empty field after a trailing ampersand and a
  // link without a recipient.
  for (const char* url : {"mailto:a@example.com", "mailto:a@example.com?subject=Hello%20there&body=Hi",
                          "mailto:a@example.com?Subject=x&", "mailto:?body=x"})
    EXPECT_EQ(urlRejection(url), "") << url;
}

TEST(UrlOpener, ReportsWhetherTheOpenerStarted) {
  EXPECT_FALSE(openUrl("https://example.com", [](const Argv&) { return false; }));
}

TEST(UrlOpener, InstalledSpawnerIsUsedUntilCleared) {
  Argv seen;
  setUrlSpawner([&](const Argv& argv) {
    seen = argv;
    return true;
  });
  // Without a spawner argument the call goes through the installed spawner and the one-per-second
  // limit, so it must not follow another such launch too closely.
  EXPECT_TRUE(openUrl("https://example.com/store"));
  // Cleared before the test returns, because the installed lambda refers to the local variable
  // seen.
  setUrlSpawner({});
  EXPECT_EQ(seen, (Argv{"xdg-open", "https://example.com/store"}));
}

// Children of this process that have exited but not been waited for.
int zombieChildren() {
  int count = 0;
  DIR* proc = ::opendir("/proc");
  while (dirent* entry = ::readdir(proc)) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    // Skips entries without a readable stat file, including processes that ended since readdir.
    // The "." entry opens /proc/stat, which has no ")": rfind gives npos, adding 1 wraps to 0, and
    // the whole line is parsed without yielding state Z.
    if (!std::getline(stat, line)) continue;
    // Fields after the ")" that closes the command name: state, then parent pid.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    long parent = 0;
    // The last ")" is used because a command name may contain one itself: "42 (a) b) Z 7" leaves
    // "Z 7", so state Z and parent 7.
    rest >> state >> parent;
    if (parent == ::getpid() && state == 'Z') ++count;
  }
  ::closedir(proc);
  return count;
}

TEST(SpawnDetached, StartsProgramsAndReapsThem) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(spawnDetached({"true"}));
  // The reaper threads run on their own; give them up to five seconds.
  int zombies = zombieChildren();
  // Stops as soon as no zombie is left, so the full wait is spent only on failure.
  for (int wait = 0; wait < 500 && zombies > 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    zombies = zombieChildren();
  }
  EXPECT_EQ(zombies, 0);
}

TEST(SpawnDetached, MissingProgramIsReportedNotStarted) {
  LogCapture log;
  EXPECT_FALSE(spawnDetached({"skyramp-no-such-program"}));
  // An empty argv fails without logging, which is why two failed calls leave one line below.
  EXPECT_FALSE(spawnDetached({}));
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Could not start skyramp-no-such-program"), std::string::npos) << lines[0];
}

}  // namespace
TEST(UrlOpener, AtMostOneLaunchASecond) {
  UrlLaunchLimiter limit;
  const struct {
    // Times in seconds. 101.0 is allowed exactly one second after 100.0, although 100.99 was
    // refused just before, so a refusal doesn't restart the wait. 101.5 is then measured from
    // 101.0.
    double at;
    bool allowed;
  } steps[] = {{100.0, true}, {100.2, false}, {100.99, false}, {101.0, true}, {101.5, false}, {105.0, true}};
  for (const auto& s : steps) EXPECT_EQ(limit.allow(s.at), s.allowed) << s.at;

  // The real path: of two links in a row at most one opens (this runs after the other tests
  // that open one, so the first may be refused too).
  int calls = 0;
  setUrlSpawner([&](const Argv&) { return ++calls, true; });
  LogCapture log;
  const bool first = openUrl("https://example.com/a");
  const bool second = openUrl("https://example.com/b");
  setUrlSpawner({});
  EXPECT_FALSE(first && second);
  EXPECT_EQ(calls, first ? 1 : 0);
  // At least one of the two links was refused, and a refusal by the limit is logged too.
  EXPECT_FALSE(log.lines().empty());
}

}  // namespace sky
