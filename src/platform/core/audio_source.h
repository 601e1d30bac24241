// SPDX-License-Identifier: MIT
#pragma once
// Sound emitters on scene objects, and the clips they play.
#include <string>
#include <vector>

#include "platform/core/audio_backend.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

/// A sound by name: synthesised at start-up or loaded from content/sounds.
struct AudioClip {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};

template <>
struct FieldCodec<AudioClip> {
  static bool read(const ContentValue& j, AudioClip& v, LoadContext& ctx) {
    if (j.isNull()) return v.name.clear(), true;
    return FieldCodec<std::string>::read(j, v.name, ctx);
  }
};

template <>
struct EnumNames<SoundGroup> {
  static constexpr std::array<std::pair<const char*, SoundGroup>, 3> values{
      {{"effects", SoundGroup::Effects}, {"engine", SoundGroup::Engine}, {"music", SoundGroup::Music}}};
};

class AudioSource : public Component {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o)
      : Component(o), clip(o.clip), volume(o.volume), pitch(o.pitch), loop(o.loop), mute(o.mute),
        playOnAwake(o.playOnAwake), group(o.group) {}

  AudioClip clip;           ///< clip for play()
  float volume = 1.0f;      ///< 0..1
  float pitch = 1.0f;       ///< playback rate
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  SoundGroup group = SoundGroup::Effects;  ///< which of the player's volumes it follows

  /// Plays `clip` from the start (restarts it when already playing). Ignored while disabled.
  void play();
  /// Plays `c` once at `volumeScale` over whatever plays; ignored while disabled.
  void playOneShot(const AudioClip& c, float volumeScale = 1.0f);
  void stop();
  /// True while the main clip or a one-shot still sounds.
  bool isPlaying() const;
  /// Pushes volume, pitch, loop, mute and group to the device (the bike calls this every step).
  void apply();
  /// The main clip's voice (0 when none started).
  VoiceId voice() const { return main_; }

  static void reflect(Reflect<AudioSource>& r);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  VoiceParams params() const;
  AudioBackend* backend() const;
  VoiceId main_ = 0;
  std::vector<VoiceId> oneShots_;
};

}  // namespace sky
