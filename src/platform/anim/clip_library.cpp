// SPDX-License-Identifier: MIT
#include "platform/anim/clip_library.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/content.h"
#include "platform/core/content_json.h"

namespace sky {

// Turns a clip name into a parsed clip or an error text. get() searches the map and calls load()
// only on a miss, storing the entry even when it failed, while add() writes to the map directly.
// checkAll() calls load() itself and drops the results, so it neither uses nor fills the map.
ClipLibrary::Entry ClipLibrary::load(const std::string& name) {
  Entry e;
  if (!content_) {
    e.error = "clip \"" + name + "\" is not loaded (no content folder)";
    return e;
  }
  // The empty test must come first, since front() needs a character. "a/b" passes, but "a..b" is
  // refused.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
      name.find('\\') != std::string::npos) {
    e.error = "clip name \"" + name + "\" must be a plain name below clips/";
    return e;
  }
  Json j;
  std::string file = "clips/" + name + ".json";
  if (!content_->readJson(file, j, e.error)) return e;
  ClipResult r = parseClip(j, name, types_);
  if (!r.ok()) {
    e.error = file + ": " + r.error;
    return e;
  }
  e.clip = std::make_unique<AnimationClip>(std::move(r.clip));
  return e;
}

const AnimationClip* ClipLibrary::get(const std::string& name, std::string* error) {
  auto it = clips_.find(name);
  if (it == clips_.end()) it = clips_.emplace(name, load(name)).first;
  if (!it->second.clip && error) *error = it->second.error;
  // The pointer survives later insertions, but add() with the same name destroys its clip.
  return it->second.clip.get();
}

void ClipLibrary::add(AnimationClip clip) {
  // Copied before the move below empties `clip`.
  std::string name = clip.name;
  clips_[name] = Entry{std::make_unique<AnimationClip>(std::move(clip)), ""};
}

std::vector<std::string> ClipLibrary::checkAll() {
  std::vector<std::string> problems;
  if (!content_) return problems;
  namespace fs = std::filesystem;
  fs::path dir = content_->root() / "clips";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return problems;
  std::vector<std::string> names;
  for (auto& f : fs::directory_iterator(dir, ec))
    if (f.path().extension() == ".json") names.push_back(f.path().stem().string());
  // Directory order is unspecified; sorting keeps the messages in a stable order.
  std::sort(names.begin(), names.end());
  for (auto& n : names) {
    Entry e = load(n);
    if (!e.clip) problems.push_back(e.error);
  }
  return problems;
}

}  // namespace sky
