// SPDX-License-Identifier: MIT
#pragma once
// Every clip the game can play, by name: the built-in synthesised sounds, then
// any content/sounds/*.wav (file stem = clip name), which replaces a built-in
// clip of the same name.
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/pcm.h"

namespace sky {

class ClipLibrary {
 public:
  /// The built-in clips only.
  static ClipLibrary builtin();

  /// Adds or replaces one clip.
  void add(const std::string& name, Pcm pcm) { clips_[name] = std::move(pcm); }
  /// Loads every *.wav in `folder`; returns one message per unreadable file (that name keeps what it had).
  /// A missing folder is not an error.
  std::vector<std::string> loadFolder(const std::filesystem::path& folder);
  /// The clip called `name`, or null.
  const Pcm* find(const std::string& name) const;
  /// Every clip, by name.
  const std::map<std::string, Pcm>& clips() const { return clips_; }

 private:
  std::map<std::string, Pcm> clips_;
};

/// Built-in clips plus the WAV files in `soundsFolder`; logs one warning per unreadable file.
ClipLibrary loadClips(const std::filesystem::path& soundsFolder);

/// The *.wav files of `folder` in name order (empty when it does not exist).
std::vector<std::filesystem::path> wavFiles(const std::filesystem::path& folder);

/// Fills `lengths` (s at pitch 1) with every built-in clip and, when given, the WAV files of
/// `soundsFolder`, so a backend with no device answers clip lengths as the real one does.
void fillClipLengths(std::unordered_map<std::string, float>& lengths,
                     const std::filesystem::path& soundsFolder = {});

}  // namespace sky
