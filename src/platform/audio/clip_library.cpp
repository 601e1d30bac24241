// SPDX-License-Identifier: MIT
#include "platform/audio/clip_library.h"

#include <algorithm>
#include <cctype>
#include <spdlog/spdlog.h>
#include <system_error>

#include "platform/audio/synth.h"
#include "platform/audio/wav_reader.h"

namespace sky {

// Builds the table of playable clips and, for callers that need no samples, a table of clip
// lengths. Both start from the built-in sounds and then go through the list from wavFiles, so a
// readable file overwrites the built-in of the same name and an unreadable one leaves it in place.
ClipLibrary ClipLibrary::builtin() {
  ClipLibrary lib;
  for (const auto& clip : synth::builtinClips()) {
    auto samples = clip.make();
    synth::normalise(samples, clip.level);
    lib.add(clip.name, toPcm(samples, synth::kSampleRate));
  }
  return lib;
}

std::vector<std::string> ClipLibrary::loadFolder(const std::filesystem::path& folder) {
  std::vector<std::string> errors;
  // The files come sorted, so of two with the same stem the later wins: "a.WAV" sorts before
  // "a.wav", and "a.wav" is kept.
  for (const auto& file : wavFiles(folder)) {
    std::string error;
    if (auto pcm = readWav(file, error)) add(file.stem().string(), std::move(*pcm));
    else errors.push_back(error);
  }
  return errors;
}

// The pointer stays valid while other clips are added, since map nodes do not move.
const Pcm* ClipLibrary::find(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

ClipLibrary loadClips(const std::filesystem::path& soundsFolder) {
  ClipLibrary lib = ClipLibrary::builtin();
  for (const auto& error : lib.loadFolder(soundsFolder)) spdlog::warn("Sound not loaded: {}", error);
  return lib;
}

std::vector<std::filesystem::path> wavFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return files;
  // With `ec`, a folder that cannot be opened gives an empty range instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string ext = entry.path().extension().string();
    // The unsigned char parameter matters: tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".wav" && entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void fillClipLengths(std::unordered_map<std::string, float>& lengths, const std::filesystem::path& soundsFolder) {
  for (const auto& clip : synth::builtinClips()) lengths[clip.name] = clip.seconds;
  for (const auto& file : wavFiles(soundsFolder)) {
    std::string error;
    if (auto pcm = readWav(file, error)) lengths[file.stem().string()] = pcm->seconds();
    else spdlog::warn("Sound not loaded: {}", error);
  }
}

}  // namespace sky
