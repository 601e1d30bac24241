// SPDX-License-Identifier: MIT
#pragma once
// Sound through OpenAL Soft. Every clip is uploaded once at start-up; voices
// come from a fixed pool of sources, so playing a sound allocates nothing.
// Sounds are not placed in space: every voice plays at the listener.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/clip_library.h"
#include "platform/core/audio_backend.h"

namespace sky {

class OpenAlBackend : public AudioBackend {
 public:
  static constexpr int kVoices = 64;          ///< sources in the pool; more at once steals the oldest one-shot
  static constexpr float kMinPitch = 0.01f;   ///< lowest playback rate passed on (OpenAL needs > 0)

  ~OpenAlBackend() override;

  VoiceId play(const std::string& clip, const VoiceParams& params) override;
  void update(VoiceId voice, const VoiceParams& params) override;
  void stop(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override;
  float clipLength(const std::string& clip) const override;
  void setListenerPaused(bool paused) override;
  bool listenerPaused() const override { return paused_; }
  void setListenerVolume(float volume) override;
  void setGroupVolume(SoundGroup group, float volume) override;
  /// Returns finished voices to the pool (playback itself runs on OpenAL's own clock).
  void tick(float realSeconds) override;

  /// Loopback devices only: mixes the next `frames` mono samples into `out`, faster than real time.
  /// False (and `out` untouched) on a device that plays for real.
  bool render(float* out, int frames);
  /// Voices in use, held ones included.
  int busyVoices() const;

  struct Device;  // the OpenAL device, context and clip buffers

 private:
  explicit OpenAlBackend(std::unique_ptr<Device> device);
  friend std::unique_ptr<OpenAlBackend> makeBackend(std::unique_ptr<Device>, const ClipLibrary&, std::string&);

  struct Voice {
    unsigned source = 0;      // OpenAL source name
    uint32_t generation = 1;  // bumps on every reuse, so stale ids miss
    bool busy = false;
    bool held = false;        // stopped by the listener pause (or started during it)
    bool loop = false;
    uint64_t started = 0;     // play order, for stealing the oldest
    VoiceParams params;       // as last given, so a group's volume change can re-apply it
  };
  struct Clip {
    unsigned buffer = 0;
    float seconds = 0.0f;
  };

  void bind() const;
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  Voice* freeVoice();
  void apply(Voice& v, const VoiceParams& params);
  void release(Voice& v);

  std::unique_ptr<Device> device_;
  std::vector<Voice> voices_;
  std::unordered_map<std::string, Clip> clips_;
  uint64_t plays_ = 0;
  bool paused_ = false;
};

/// Opens the default sound device with `clips`; null, with a one-line reason in `error`,
/// when there is no usable device (the game then stays silent).
std::unique_ptr<AudioBackend> createOpenAlBackend(std::string& error,
                                                  const ClipLibrary& clips = ClipLibrary::builtin());
/// A device with no output that mixes on request through render() (tests, offline checks).
/// Null with a reason in `error` when OpenAL lacks loopback support or the rate.
std::unique_ptr<OpenAlBackend> createLoopbackBackend(int sampleRate, std::string* error = nullptr,
                                                     const ClipLibrary& clips = ClipLibrary::builtin());

}  // namespace sky
