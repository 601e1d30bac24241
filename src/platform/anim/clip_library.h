// SPDX-License-Identifier: MIT
#pragma once
// The clips of one engine: read from content/clips/<name>.json on first use and
// kept; tests and generated content can add clips directly.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace sky {

class ContentLibrary;

class ClipLibrary {
 public:
  /// `content` (may be null: added clips only) reads the files; `types` checks event operations.
  ClipLibrary(ContentLibrary* content, const TypeRegistry* types) : content_(content), types_(types) {}

  /// The clip by name, or nullptr with the reason in `error` (a bad file is reported once and kept bad).
  const AnimationClip* get(const std::string& name, std::string* error = nullptr);
  /// Adds or replaces a clip.
  void add(AnimationClip clip);
  /// Validates every file under clips/; one message per bad file.
  std::vector<std::string> checkAll();

 private:
  struct Entry {
    std::unique_ptr<AnimationClip> clip;
    std::string error;
  };
  Entry load(const std::string& name);

  ContentLibrary* content_;
  const TypeRegistry* types_;
  std::map<std::string, Entry> clips_;
};

}  // namespace sky
