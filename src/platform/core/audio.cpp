// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>

#include "platform/core/audio_backend.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"

namespace sky {

// Keeps track of which sounds play and how loud. An AudioSource turns its settings into
// VoiceParams, starts voices on the engine's backend and holds on to their ids, with 0 standing
// for no voice. The silent backend gives every voice a countdown that tick() runs down, and a
// voice counts as playing for as long as it stays in the map. Gain is the product of voice, group
// and listener volume.
bool AudioBackend::storeGroupVolume(SoundGroup group, float volume) {
  const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  float& slot = groups_[static_cast<int>(group)];
  if (slot == v) return false;
  slot = v;
  return true;
}

float AudioBackend::voiceGain(const VoiceParams& p) const {
  if (p.mute || !std::isfinite(p.volume)) return 0.0f;
  return std::clamp(p.volume, 0.0f, 1.0f) * groupVolume(p.group);
}

// ---- Silent backend ----

float SilentAudioBackend::mixedGain(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0f : voiceGain(it->second.params) * std::clamp(listenerVolume_, 0.0f, 1.0f);
}

VoiceId SilentAudioBackend::play(const std::string& clip, const VoiceParams& params) {
  if (clip.empty()) return 0;
  VoiceId id = next_++;
  // The countdown is in real time: a 0.5 s clip at pitch 2 lasts 0.25 s. The floor of 0.01 keeps a
  // zero or negative pitch from dividing by zero or ending the voice at once.
  voices_[id] = Voice{clipLength(clip) / std::max(params.pitch, 0.01f), params};
  return id;
}

void SilentAudioBackend::update(VoiceId voice, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.params = params;
}

float SilentAudioBackend::clipLength(const std::string& clip) const {
  auto it = lengths.find(clip);
  return it == lengths.end() ? defaultLength : it->second;
}

void SilentAudioBackend::tick(float realSeconds) {
  if (paused_) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.params.loop) v.remaining -= realSeconds;
    // erase() returns the following element, so the loop goes on without touching the removed one.
    it = v.remaining <= 0.0f ? voices_.erase(it) : std::next(it);
  }
}

// ---- AudioSource ----

AudioBackend* AudioSource::backend() const { return &engine().audio(); }

VoiceParams AudioSource::params() const { return VoiceParams{volume, pitch, loop, mute, group}; }

void AudioSource::play() {
  if (!isActiveAndEnabled()) return;
  AudioBackend* b = backend();
  if (main_) b->stop(main_);
  main_ = b->play(clip.name, params());
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
  if (!isActiveAndEnabled() || !c) return;
  VoiceParams p = params();
  p.volume *= volumeScale;
  // A looping one-shot would never finish and so never leave oneShots_.
  p.loop = false;
  AudioBackend* b = backend();
  // Finished voices are dropped before each new one, which keeps the list from growing with every
  // shot.
  std::erase_if(oneShots_, [b](VoiceId v) { return !b->isPlaying(v); });
  if (VoiceId v = b->play(c.name, p)) oneShots_.push_back(v);
}

void AudioSource::stop() {
  if (!gameObject().alive()) return;
  AudioBackend* b = backend();
  if (main_) b->stop(main_);
  main_ = 0;
  for (VoiceId v : oneShots_) b->stop(v);
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  if (!main_ && oneShots_.empty()) return false;  // the common answer of a silent layer, asked every step
  AudioBackend* b = backend();
  if (main_ && b->isPlaying(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [b](VoiceId v) { return b->isPlaying(v); });
}

void AudioSource::apply() {
  // Only the main voice follows later changes; one-shots keep the parameters they started with.
  if (main_) backend()->update(main_, params());
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::reflect(Reflect<AudioSource>& r) {
  SKY_FIELD(r, clip);
  SKY_FIELD(r, volume);
  SKY_FIELD(r, pitch);
  SKY_FIELD(r, loop);
  SKY_FIELD(r, mute);
  SKY_FIELD(r, playOnAwake);
  SKY_FIELD(r, group);
}

}  // namespace sky
