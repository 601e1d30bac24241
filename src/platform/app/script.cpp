// SPDX-License-Identifier: MIT
#include "platform/app/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/write_file.h"
#include "platform/core/game_object.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/widgets.h"

namespace sky {

namespace {

// Turns script text into a checked command list, then plays that list against the engine between
// frames. loadScriptFile reads the bytes and passes them to parseScript, which checks each command
// against the verb table and converts its numbers, so one bad line yields no list at all.
// ScriptRunner owns the finished list. Its beforeFrame first settles what earlier commands left
// pending (tapped keys, frames, a wait-active, seconds), then calls execute for command after
// command until one needs time to pass. A recorded error is final: beforeFrame answers Failed from
// then on.
struct VerbShape {
  const char* verb;
  // Counts the words after the verb. For expect-text it is 1, so a line with only a path is valid
  // and expects an empty text.
  int minArgs;
  int maxArgs;  // -1: free text after the arguments
};

// parseScript looks verbs up here, but execute compares verb names itself and returns true for one
// it has no branch for. A new verb therefore needs both an entry here and a branch there, or it
// passes without doing anything.
const VerbShape kVerbs[] = {
    {"wait", 1, 1},        {"frames", 1, 1},          {"wait-active", 2, 2},          {"click", 1, 1},           {"press", 1, 1},
    {"release", 1, 1},     {"key", 2, 2},             {"expect-active", 1, 1},   {"expect-inactive", 1, 1}, {"expect-focus", 1, 1},
    {"expect-text", 1, -1}, {"expect-pref", 3, -1},   {"dump-prefs", 1, 1},      {"screenshot", 1, 1},
    {"quit", 0, 0},
};

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Everything after the first `skip` words, with its own spacing.
std::string after(const std::string& line, int skip) {
  // With skip 2, "expect-text /A  hi" (two spaces before hi) stops after "/A", drops one space and
  // returns " hi": the second space belongs to the text.
  size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  if (i < line.size()) ++i;  // the one separating space
  return line.substr(std::min(i, line.size()));
}

// A plain non-negative decimal ("2", "0.5"): no sign, exponent, hex or trailing text, so what
// the line says is what runs.
bool parseSeconds(const std::string& s, double& out) {
  bool digits = false, point = false;
  for (char ch : s) {
    if (ch >= '0' && ch <= '9') digits = true;
    else if (ch == '.' && !point) point = true;
    else return false;
  }
  // An empty string and "." get through the loop without a digit and are refused here; ".5" and
  // "5." are accepted.
  if (!digits) return false;
  // strtod, not from_chars: the browser build's C++ library has no floating-point from_chars.
  // The game never changes the "C" locale, so the point is always '.'.
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // A digit string too large for a double becomes infinity, which the limit also refuses. `out` is
  // already written when this returns false.
  return end == s.c_str() + s.size() && out <= kMaxScriptSeconds;
}

bool parseFrames(const std::string& s, long& out) {
  // The digit test comes first because from_chars would accept a leading minus sign.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // `ec` reports a number too large for a long; the limit then refuses values that fit but are too
  // high, such as 60000001.
  return ec == std::errc() && end == s.data() + s.size() && out <= kMaxScriptFrames;
}

}  // namespace

// Stops at the first bad line and drops the commands gathered so far. `error` is not touched on
// success. A script of blank lines and comments gives an empty list, which is a success and not
// nullopt.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, const std::string& name,
                                                     std::string& error) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string line;
  // Skipped lines are counted too, so the number in a message matches the line in the file.
  for (int n = 1; std::getline(in, line); ++n) {
    // getline removes only the newline. With CRLF line ends the '\r' would stay at the end of
    // `rest`, and expect-text would compare against it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto w = words(line);
    // The '#' may be indented, but it starts a comment only as the first character of the first
    // word; later in a line it is part of an argument.
    if (w.empty() || w[0][0] == '#') continue;
    auto fail = [&](const std::string& msg) {
      error = name + ":" + std::to_string(n) + ": " + msg;
      return std::nullopt;
    };
    const VerbShape* shape = nullptr;
    for (auto& v : kVerbs)
      if (w[0] == v.verb) shape = &v;
    if (!shape) return fail("unknown command \"" + w[0] + "\"");
    int args = static_cast<int>(w.size()) - 1;
    // This check is what makes the args[0] and args[1] accesses below valid for their verbs. A
    // maxArgs of -1 skips the upper bound.
    if (args < shape->minArgs || (shape->maxArgs >= 0 && args > shape->maxArgs))
      return fail("\"" + w[0] + "\" takes " + std::to_string(shape->minArgs) +
                  (shape->maxArgs == shape->minArgs ? "" : " or more") + " argument(s)");
    ScriptCommand c{n, w[0], {w.begin() + 1, w.end()}, ""};
    const std::string plain = " (a plain decimal up to " + std::to_string(static_cast<long>(kMaxScriptSeconds)) + ")";
    if (c.verb == "wait" && !parseSeconds(c.args[0], c.seconds))
      return fail("\"wait\" needs a non-negative number, not \"" + c.args[0] + "\"" + plain);
    if (c.verb == "frames" && !parseFrames(c.args[0], c.frames))
      return fail("\"frames\" needs a whole number from 0 to " + std::to_string(kMaxScriptFrames) + ", not \"" +
                  c.args[0] + "\"");
    if (c.verb == "wait-active" && !parseSeconds(c.args[1], c.seconds))
      return fail("\"wait-active\" needs a non-negative number of seconds, not \"" + c.args[1] + "\"" + plain);
    if (c.verb == "key" && c.args[0] != "down" && c.args[0] != "up" && c.args[0] != "tap")
      return fail("\"key\" takes down, up or tap, not \"" + c.args[0] + "\"");
    if (c.verb == "key" && !isKeyName(c.args[1])) return fail("unknown key \"" + c.args[1] + "\"");
    if (c.verb == "expect-pref" && c.args[0] != "int" && c.args[0] != "string")
      return fail("\"expect-pref\" takes int or string, not \"" + c.args[0] + "\"");
    // Taken from the raw line because the split words have lost their spacing. The skip covers
    // verb and path here, and verb, type and key for expect-pref.
    if (c.verb == "expect-text") c.rest = after(line, 2);
    if (c.verb == "expect-pref") c.rest = after(line, 3);
    out.push_back(std::move(c));
  }
  return out;
}

// `error` must be empty on entry: after the descriptor is closed it serves as the failure flag, so
// leftover text would make a good read count as failed.
std::optional<std::vector<ScriptCommand>> loadScriptFile(const std::filesystem::path& file, std::string& error) {
  // Non-blocking open and a type check first: a FIFO or device would hang or never end.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = file.string() + ": cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  // fstat asks about the open descriptor, so the type and size belong to the very file that is
  // read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = file.string() + ": not a regular file";
  } else if (st.st_size > kMaxScriptBytes) {
    error = file.string() + ": larger than " + std::to_string(kMaxScriptBytes) + " bytes, not a script";
  } else {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // read may deliver less than asked, so it is repeated until the size from fstat is reached. An
    // interrupted call is retried; an end of file before that size leaves `got` short, which is
    // reported below.
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != text.size()) error = file.string() + ": cannot be read completely";
  }
  ::close(fd);
  if (!error.empty()) return std::nullopt;
  return parseScript(text, file.string(), error);
}

// commands_ is not changed after this, which keeps the waitingFor_ pointer into it valid.
ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::string name, bool headless)
    : commands_(std::move(commands)), name_(std::move(name)), headless_(headless) {}

// Returns false so that callers can write `return fail(...)`. The stored text is also the lasting
// failure state that beforeFrame tests first.
bool ScriptRunner::fail(const ScriptCommand& c, const std::string& message) {
  error_ = name_ + ":" + std::to_string(c.line) + ": " + c.verb + ": " + message;
  return false;
}

ScriptRunner::Status ScriptRunner::beforeFrame(Engine& engine, float frameSeconds) {
  if (!error_.empty()) return Status::Failed;
  // A tap was pressed in an earlier call that then ended, so one frame has seen the key down by
  // now. The release comes before any further command runs.
  for (auto& k : tapsToRelease_) engine.input().deviceKeyUp(k);
  tapsToRelease_.clear();
  if (framesLeft_ > 0) {
    --framesLeft_;
    return Status::Running;
  }
  if (waitingFor_ && !waitDone(engine, frameSeconds)) return error_.empty() ? Status::Running : Status::Failed;
  if (secondsLeft_ > 0) {
    secondsLeft_ -= frameSeconds;
    // The tolerance keeps a rounding remainder from costing another frame. "wait 0.05" with calls
    // of 0.02 s leaves 0.03, 0.01, then -0.01, and goes on in the third call after the one that
    // started it.
    if (secondsLeft_ > 1e-9) return Status::Running;
    secondsLeft_ = 0;
  }
  while (next_ < commands_.size()) {
    // next_ moves on before the command runs, so a command that has to wait is not executed again
    // in the next call.
    const ScriptCommand& c = commands_[next_++];
    if (!execute(c, engine)) return Status::Failed;
    if (finished_) return Status::Finished;
    // The frame about to run counts as the first. "frames 3" leaves 2 here, the next two calls
    // bring it to 0, and the call after those continues the script; "frames 0" does not stop at
    // all.
    if (framesLeft_ > 0) {
      --framesLeft_;
      return Status::Running;
    }
    if (secondsLeft_ > 0) return Status::Running;
    if (!tapsToRelease_.empty()) return Status::Running;
    // The first look happens in the same call, so an object that is already active costs no frame.
    if (waitingFor_ && !waitDone(engine, frameSeconds)) return error_.empty() ? Status::Running : Status::Failed;
  }
  return Status::Finished;
}

bool ScriptRunner::waitDone(Engine& engine, float frameSeconds) {
  const ScriptCommand& c = *waitingFor_;
  GameObject* g = engine.scene().findPath(c.args[0]);
  if (!g) g = engine.persistent().findPath(c.args[0]);
  if (g && g->activeInHierarchy()) {
    waitingFor_ = nullptr;
    return true;
  }
  // Headless, "wait-active P 1" starts with 60 and loses 1 a check: the 60th check leaves 0 and
  // still waits, the 61st fails, so 60 frames have passed.
  waitBudget_ -= headless_ ? 1.0 : frameSeconds;
  if (waitBudget_ < 0) {
    // `c` refers to the command inside commands_, so it stays usable after the pointer is cleared.
    waitingFor_ = nullptr;
    fail(c, "\"" + c.args[0] + "\" " + (g ? "did not become active" : "did not appear") + " within " + c.args[1] + " s");
  }
  return false;
}

// Returns false only through fail. Verbs that take time merely set a counter or pointer here;
// beforeFrame does the waiting.
bool ScriptRunner::execute(const ScriptCommand& c, Engine& engine) {
  auto findPath = [&](const std::string& path) -> GameObject* {
    if (GameObject* g = engine.scene().findPath(path)) return g;
    return engine.persistent().findPath(path);
  };
  auto needObject = [&](const std::string& path, GameObject*& g) {
    g = findPath(path);
    return g != nullptr || fail(c, "no object at \"" + path + "\"");
  };
  GameObject* g = nullptr;
  if (c.verb == "wait") {
    // 0.5 s becomes 30 frames; a wait under half a frame, such as 0.001 s, rounds to 0 and does
    // not wait.
    if (headless_) framesLeft_ = std::lround(c.seconds * 60.0);
    else secondsLeft_ = c.seconds;
  } else if (c.verb == "frames") {
    framesLeft_ = c.frames;
  } else if (c.verb == "wait-active") {
    waitingFor_ = &c;
    waitBudget_ = c.seconds * (headless_ ? 60.0 : 1.0);
  } else if (c.verb == "click" || c.verb == "press" || c.verb == "release") {
    if (!needObject(c.args[0], g)) return false;
    auto* b = g->getComponent<Button>();
    // release is exempt, so a control that became inactive or not interactable after its press can
    // still be released.
    if (c.verb != "release" && (!b || !b->isActiveAndEnabled() || !b->interactable))
      return fail(c, "\"" + c.args[0] + "\" is not an active, interactable button");
    bool ok = c.verb == "click" ? uiClick(*g) : c.verb == "press" ? uiPress(*g) : uiRelease(*g, true);
    if (!ok) return fail(c, "\"" + c.args[0] + "\" did not take the " + c.verb);
    if (uiAction) uiAction(c.verb, c.args[0]);
  } else if (c.verb == "key") {
    const std::string& key = c.args[1];
    // A script's keys are the keyboard's: they pass through the player's ride bindings.
    if (c.args[0] == "down") engine.input().deviceKeyDown(key);
    else if (c.args[0] == "up") engine.input().deviceKeyUp(key);
    else {
      engine.input().deviceKeyDown(key);
      tapsToRelease_.push_back(key);
    }
  } else if (c.verb == "expect-active" || c.verb == "expect-inactive") {
    // The object has to exist for both verbs: expect-inactive fails on a missing path instead of
    // passing.
    if (!needObject(c.args[0], g)) return false;
    bool want = c.verb == "expect-active";
    if (g->activeInHierarchy() != want)
      return fail(c, "\"" + c.args[0] + "\" is " + (want ? "inactive" : "active"));
  } else if (c.verb == "expect-focus") {
    if (!needObject(c.args[0], g)) return false;
    GameObject* f = engine.gui().focused.get();
    if (f != g) return fail(c, "focus is on " + (f ? "\"" + f->path() + "\"" : std::string("nothing")));
  } else if (c.verb == "expect-text") {
    if (!needObject(c.args[0], g)) return false;
    auto* t = g->getComponent<Text>();
    if (!t) return fail(c, "\"" + c.args[0] + "\" has no text");
    if (t->text != c.rest) return fail(c, "text is \"" + t->text + "\", expected \"" + c.rest + "\"");
  } else if (c.verb == "expect-pref") {
    const std::string& key = c.args[1];
    PrefStore& p = engine.prefs();
    // Checked first so that a missing key is reported as such and not compared by whatever the
    // getters return for it.
    if (!p.hasKey(key)) return fail(c, "no stored key \"" + key + "\"");
    if (c.args[0] == "int") {
      // Compared as text, so a stored 7 matches "7" but not "07" or "+7".
      std::string got = std::to_string(p.getInt(key));
      if (got != c.rest) return fail(c, "\"" + key + "\" is " + got + ", expected " + c.rest);
    } else if (p.getString(key) != c.rest) {
      return fail(c, "\"" + key + "\" is \"" + p.getString(key) + "\", expected \"" + c.rest + "\"");
    }
  } else if (c.verb == "dump-prefs") {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [key, value] : engine.prefs().all())
      std::visit([&, k = key](auto& v) { out[k] = v; }, value);
    std::string err = writeFileChecked(c.args[0], out.dump(2) + "\n");
    if (!err.empty()) return fail(c, err);
  } else if (c.verb == "screenshot") {
    if (!screenshot) return fail(c, "no drawing in this run (headless), so no screenshot");
    std::string err = screenshot(c.args[0]);
    if (!err.empty()) return fail(c, err);
  } else if (c.verb == "quit") {
    // beforeFrame tests this right after execute returns, before it takes another command.
    finished_ = true;
  }
  return true;
}

}  // namespace sky
