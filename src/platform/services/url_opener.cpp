// SPDX-License-Identifier: MIT
#include "platform/services/url_opener.h"

#include <fcntl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <spawn.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

extern char** environ;

namespace sky {
namespace {

// Refused links are logged, so keep the line short and free of control bytes.
constexpr std::size_t maxLoggedUrlLength = 200;

std::mutex spawnerMutex;
UrlSpawner currentSpawner;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == lower;
         });
}

std::string printable(const std::string& url) {
  std::string shown;
  for (unsigned char c : url.substr(0, maxLoggedUrlLength)) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      shown += fmt::format("\\x{:02x}", c);
    }
  }
  if (url.size() > maxLoggedUrlLength) shown += "...";
  return shown;
}

// %XX decoded, so "%61ttach" is seen as the "attach" it is.
std::string percentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A mail link may prefill the subject and body only: other header fields (attach, cc, bcc,
// from, ...) could make the mail program attach a local file or send elsewhere.
std::string mailtoRejection(std::string_view rest) {
  const size_t query = rest.find('?');
  if (query == std::string_view::npos) return "";
  std::string_view fields = rest.substr(query + 1);
  while (!fields.empty()) {
    const size_t amp = fields.find('&');
    std::string_view field = fields.substr(0, amp);
    std::string name = percentDecoded(field.substr(0, field.find('=')));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!name.empty() && name != "subject" && name != "body")
      return "a mail link may carry only subject and body, not \"" + name + "\"";
    fields = amp == std::string_view::npos ? std::string_view() : fields.substr(amp + 1);
  }
  return "";
}

UrlLaunchLimiter launchLimiter;  // guarded by spawnerMutex

}  // namespace

std::string urlRejection(const std::string& url) {
  constexpr std::array<std::string_view, 3> schemes = {"http://", "https://", "mailto:"};
  const auto scheme = std::find_if(schemes.begin(), schemes.end(),
                                   [&](std::string_view s) { return startsWithNoCase(url, s); });
  if (scheme == schemes.end()) return "only http, https and mailto links are opened";
  if (url.size() == scheme->size()) return "the link has nothing after its scheme";
  // Non-ASCII is refused too: a well-formed link percent-encodes it.
  const bool clean = std::all_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f;
  });
  if (!clean) return "the link contains a space, control character or non-ASCII byte";
  if (*scheme == "mailto:") return mailtoRejection(url.substr(scheme->size()));
  return "";
}

bool UrlLaunchLimiter::allow(double nowSeconds) {
  if (launched_ && nowSeconds - last_ < minIntervalSeconds) return false;
  launched_ = true;
  last_ = nowSeconds;
  return true;
}

bool openUrl(const std::string& url, const UrlSpawner& spawner) {
  if (const std::string why = urlRejection(url); !why.empty()) {
    spdlog::warn("Not opening link \"{}\": {}", printable(url), why);
    return false;
  }
  return spawner({urlOpenerProgram, url});
}

bool openUrl(const std::string& url) {
  UrlSpawner spawner;
  {
    std::lock_guard guard(spawnerMutex);
    spawner = currentSpawner;
    // Counted before the link is checked, so a flood of bad links cannot be retried fast either.
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (!launchLimiter.allow(now)) {
      spdlog::warn("Not opening link \"{}\": another link was opened less than a second ago", printable(url));
      return false;
    }
  }
#ifdef __EMSCRIPTEN__
  // A page starts no programs: the browser opens the link (the last argument) in a new tab.
  const UrlSpawner fallback = [](const std::vector<std::string>& argv) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, argv.back().c_str());
    return true;
  };
#else
  const UrlSpawner fallback = spawnDetached;
#endif
  return openUrl(url, spawner ? spawner : fallback);
}

void setUrlSpawner(UrlSpawner spawner) {
  std::lock_guard guard(spawnerMutex);
  currentSpawner = std::move(spawner);
}

bool spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
#ifdef __EMSCRIPTEN__
  spdlog::warn("Could not start {}: a web page starts no programs", argv[0]);
  return false;
#else
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // The opener must not read the game's terminal.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    spdlog::warn("Could not start {}: {}", argv[0], std::strerror(rc));
    return false;
  }
  // Reap it whenever it ends so no zombie stays behind; the game never waits.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
#endif
}

}  // namespace sky
