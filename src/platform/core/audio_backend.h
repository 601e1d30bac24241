// SPDX-License-Identifier: MIT
#pragma once
// The sound device as the audio sources see it. The silent backend keeps the
// game's view of playback (what plays, for how long) without a device; the
// OpenAL backend plays for real. Voices are numbered by the backend.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace sky {

using VoiceId = uint32_t;

/// What kind of sound a voice is, for the player's separate volumes.
enum class SoundGroup : uint8_t { Effects, Engine, Music };
inline constexpr int kSoundGroupCount = 3;

struct VoiceParams {
  float volume = 1.0f;  ///< 0..1
  float pitch = 1.0f;   ///< playback rate (1 = recorded pitch)
  bool loop = false;
  bool mute = false;
  SoundGroup group = SoundGroup::Effects;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts `clip` on a new voice; 0 when the clip is unknown.
  virtual VoiceId play(const std::string& clip, const VoiceParams& params) = 0;
  virtual void update(VoiceId voice, const VoiceParams& params) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual bool isPlaying(VoiceId voice) const = 0;
  /// Length of a clip in seconds at pitch 1 (0 when unknown).
  virtual float clipLength(const std::string& clip) const = 0;
  /// The global listener pause: every voice holds where it is.
  virtual void setListenerPaused(bool paused) = 0;
  virtual bool listenerPaused() const = 0;
  virtual void setListenerVolume(float volume) = 0;
  /// The volume of one kind of sound, 0..1, on top of each voice's own and the listener's;
  /// voices already sounding follow at once.
  virtual void setGroupVolume(SoundGroup group, float volume) = 0;
  float groupVolume(SoundGroup group) const { return groups_[static_cast<int>(group)]; }
  /// Advances playback by one frame of real time.
  virtual void tick(float realSeconds) = 0;

 protected:
  /// Stores a group's volume (clamped, 1 for a non-finite value); false when it did not change.
  bool storeGroupVolume(SoundGroup group, float volume);
  /// A voice's gain before the listener's: its volume (0 muted) times its group's.
  float voiceGain(const VoiceParams& p) const;

 private:
  float groups_[kSoundGroupCount] = {1.0f, 1.0f, 1.0f};
};

/// No device: voices "play" for their clip's length so that is-playing answers as it would.
class SilentAudioBackend : public AudioBackend {
 public:
  /// Clip lengths by name (s); unknown clips play for `defaultLength`.
  std::unordered_map<std::string, float> lengths;
  float defaultLength = 0.5f;  ///< s

  VoiceId play(const std::string& clip, const VoiceParams& params) override;
  void update(VoiceId voice, const VoiceParams& params) override;
  void stop(VoiceId voice) override { voices_.erase(voice); }
  bool isPlaying(VoiceId voice) const override { return voices_.count(voice) != 0; }
  float clipLength(const std::string& clip) const override;
  void setListenerPaused(bool paused) override { paused_ = paused; }
  bool listenerPaused() const override { return paused_; }
  void setListenerVolume(float volume) override { listenerVolume_ = volume; }
  float listenerVolume() const { return listenerVolume_; }
  void setGroupVolume(SoundGroup group, float volume) override { storeGroupVolume(group, volume); }
  /// The gain the voice would be mixed at, listener included (0 for an unknown voice).
  float mixedGain(VoiceId voice) const;
  void tick(float realSeconds) override;

 private:
  struct Voice {
    float remaining;  // s of real time left at the current pitch
    VoiceParams params;
  };
  std::unordered_map<VoiceId, Voice> voices_;
  float listenerVolume_ = 1.0f;
  VoiceId next_ = 1;
  bool paused_ = false;
};

}  // namespace sky
