// SPDX-License-Identifier: MIT
#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
// Plays clips through a fixed pool of OpenAL sources. createOpenAlBackend opens the default output
// and createLoopbackBackend a device that mixes into memory when render asks for it; both pass
// their Device to makeBackend, which creates the sources and uploads the clips. play takes a voice
// from the pool and returns an id, which update, stop and isPlaying resolve through find. tick
// puts finished voices back, and play runs it too before choosing one. AL calls act on the current
// context, so bind has to come before them.
#define SKY_AL_LOOPBACK 1
#else
// The browser's OpenAL has no extensions header and no loopback device.
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
#endif

#include <algorithm>
#include <cmath>
#include <utility>

namespace sky {

namespace {

constexpr uint32_t kSlotBits = 8;  // a voice id is generation << 8 | slot
// Id 770 is 3 << 8 | 2: generation 3 in slot 2.
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1u;
constexpr uint32_t kMaxGeneration = (1u << (32 - kSlotBits)) - 1u;
// Slots are numbered from 0, so 8 bits can name at most 256 voices.
static_assert(OpenAlBackend::kVoices <= static_cast<int>(kSlotMask) + 1);

// OpenAL Soft's name for its null output, which only throws the mix away.
constexpr const char* kNullOutputName = "No Output";

std::string deviceName(ALCdevice* device) {
  ALCenum what = alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT") ? ALC_ALL_DEVICES_SPECIFIER
                                                                        : ALC_DEVICE_SPECIFIER;
  const ALCchar* name = alcGetString(device, what);
  // alcGetString can return null, and a std::string must not be built from a null pointer.
  return name ? name : "";
}

}  // namespace

// Owns every OpenAL handle. The fields are filled in step by step while a backend is being set up,
// so an early return at any stage lets the destructor release just what exists by then.
struct OpenAlBackend::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // set on loopback devices only
  std::vector<ALuint> buffers;
  std::vector<ALuint> sources;

  ~Device() {
    if (context) {
      // Deleting sources and buffers needs this context to be current. Sources go first because
      // OpenAL refuses to delete a buffer that is still attached to one, and the context has to be
      // gone before its device is closed.
      alcMakeContextCurrent(context);
      if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
      if (!buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

// Creates the context's sources and uploads every clip; null with a reason on failure.
std::unique_ptr<OpenAlBackend> makeBackend(std::unique_ptr<OpenAlBackend::Device> dev, const ClipLibrary& clips,
                                           std::string& error) {
  alcMakeContextCurrent(dev->context);
  // Clears any older error, so that the checks below report only their own calls.
  alGetError();
  alDistanceModel(AL_NONE);
  for (int i = 0; i < OpenAlBackend::kVoices; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;  // fewer voices than asked is still a working device
    // Relative to the listener at position zero, and with no distance model, a source is heard at
    // its gain wherever the listener is.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    dev->sources.push_back(source);
  }
  if (dev->sources.empty()) return error = "OpenAL gave no sound sources", nullptr;

  std::unordered_map<std::string, OpenAlBackend::Clip> uploaded;
  for (const auto& [name, pcm] : clips.clips()) {
    if (pcm.samples.empty()) continue;  // an empty clip is unknown, as the silent backend would see it
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.sampleRate);
    // OpenAL keeps the first error until it is read, so this one check covers both creating and
    // filling the buffer. Buffers uploaded earlier are freed by `dev` on return.
    if (ALenum e = alGetError(); e != AL_NO_ERROR) {
      if (buffer) alDeleteBuffers(1, &buffer);
      return error = "OpenAL refused clip \"" + name + "\" (error " + std::to_string(e) + ")", nullptr;
    }
    dev->buffers.push_back(buffer);
    uploaded[name] = OpenAlBackend::Clip{buffer, pcm.seconds()};
  }

  std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(std::move(dev)));
  backend->clips_ = std::move(uploaded);
  // A voice's index is its slot number in every id, so voices_ must not be reordered or shrunk
  // once ids are out.
  for (ALuint source : backend->device_->sources) {
    OpenAlBackend::Voice v;
    v.source = source;
    backend->voices_.push_back(v);
  }
  return backend;
}

std::unique_ptr<AudioBackend> createOpenAlBackend(std::string& error, const ClipLibrary& clips) {
  auto dev = std::make_unique<OpenAlBackend::Device>();
  dev->device = alcOpenDevice(nullptr);
  if (!dev->device) return error = "no sound device (OpenAL could not open the default output)", nullptr;
  // The null output opens without error, so only its name tells it apart from a device that can be
  // heard.
  if (deviceName(dev->device) == kNullOutputName)
    return error = "no sound device (OpenAL chose its null output)", nullptr;
  dev->context = alcCreateContext(dev->device, nullptr);
  if (!dev->context) return error = "OpenAL could not create a context on \"" + deviceName(dev->device) + "\"", nullptr;
  return makeBackend(std::move(dev), clips, error);
}

std::unique_ptr<OpenAlBackend> createLoopbackBackend(int sampleRate, std::string* error, const ClipLibrary& clips) {
  std::string why;
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return nullptr;
  };
#ifndef SKY_AL_LOOPBACK
  (void)sampleRate;
  (void)clips;
  return fail("this build's OpenAL has no loopback device (ALC_SOFT_loopback)");
#else
  // The null device asks about the library itself, as no device is open yet.
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("OpenAL has no loopback device (ALC_SOFT_loopback)");
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !renderSamples) return fail("OpenAL's loopback functions are missing");

  auto dev = std::make_unique<OpenAlBackend::Device>();
  dev->device = open(nullptr);
  if (!dev->device) return fail("OpenAL could not open a loopback device");
  // The format is checked before the context is created, because the attributes below request
  // exactly this rate and layout.
  if (!supported(dev->device, sampleRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT))
    return fail("OpenAL cannot mix mono float at " + std::to_string(sampleRate) + " Hz");
  // Pairs of key and value, ended by a 0.
  const ALCint attrs[] = {ALC_FREQUENCY, sampleRate, ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
                          ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
  dev->context = alcCreateContext(dev->device, attrs);
  if (!dev->context) return fail("OpenAL could not create a loopback context");
  // This pointer marks the device as loopback: render refuses to work without it.
  dev->renderSamples = renderSamples;
  auto backend = makeBackend(std::move(dev), clips, why);
  if (!backend) return fail(why);
  return backend;
#endif
}

// ---- The backend ----

OpenAlBackend::OpenAlBackend(std::unique_ptr<Device> device) : device_(std::move(device)) {}

// Defined here, after Device, because unique_ptr needs the complete type to delete it.
OpenAlBackend::~OpenAlBackend() = default;

// Several backends may live in one process (tests); AL calls go to the current context.
void OpenAlBackend::bind() const {
  if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
}

// An id is good only while its voice is busy with the same generation. Once the voice behind id
// 770 is released, slot 2 moves on to generation 4 and 770 gives null, even if the slot is playing
// something new.
const OpenAlBackend::Voice* OpenAlBackend::find(VoiceId id) const {
  uint32_t slot = id & kSlotMask;
  if (id == 0 || slot >= voices_.size()) return nullptr;
  const Voice& v = voices_[slot];
  return v.busy && v.generation == id >> kSlotBits ? &v : nullptr;
}

OpenAlBackend::Voice* OpenAlBackend::find(VoiceId id) {
  return const_cast<Voice*>(std::as_const(*this).find(id));
}

// Returns null only when each voice is busy with a loop; play then gives up with id 0.
OpenAlBackend::Voice* OpenAlBackend::freeVoice() {
  tick(0.0f);  // reclaim what finished since the last frame first
  for (Voice& v : voices_)
    if (!v.busy) return &v;
  // All in use: a new sound matters more than the oldest one-shot; loops are never cut.
  Voice* oldest = nullptr;
  // Reached only when every voice is busy. `started` is a running play count, so the smallest is
  // the oldest, and releasing it makes its old id invalid.
  for (Voice& v : voices_)
    if (!v.loop && (!oldest || v.started < oldest->started)) oldest = &v;
  if (oldest) release(*oldest);
  return oldest;
}

void OpenAlBackend::apply(Voice& v, const VoiceParams& params) {
  v.params = params;
  const float gain = voiceGain(params);
  // A zero or negative pitch is raised to kMinPitch, since OpenAL rejects those; NaN and infinity
  // become the normal pitch.
  float pitch = std::isfinite(params.pitch) ? std::max(params.pitch, kMinPitch) : 1.0f;
  alSourcef(v.source, AL_GAIN, gain);
  alSourcef(v.source, AL_PITCH, pitch);
  alSourcei(v.source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::release(Voice& v) {
  alSourceStop(v.source);
  // Must follow the stop: OpenAL does not let the buffer of a playing source be changed.
  alSourcei(v.source, AL_BUFFER, 0);
  v.busy = false;
  v.held = false;
  // Raising the generation is what invalidates ids handed out earlier. The wrap goes to 1, because
  // generation 0 in slot 0 would form id 0, which means no voice.
  v.generation = v.generation == kMaxGeneration ? 1 : v.generation + 1;
}

VoiceId OpenAlBackend::play(const std::string& clip, const VoiceParams& params) {
  auto it = clips_.find(clip);
  if (it == clips_.end()) return 0;
  bind();
  Voice* v = freeVoice();
  if (!v) return 0;
  alSourcei(v->source, AL_BUFFER, static_cast<ALint>(it->second.buffer));
  apply(*v, params);
  v->busy = true;
  v->loop = params.loop;
  v->started = ++plays_;
  // Under the listener pause a new voice waits, as the silent backend's voices do.
  v->held = paused_;
  if (!paused_) alSourcePlay(v->source);
  // The slot is the voice's offset in voices_: generation 5 in slot 3 gives 5 << 8 | 3 = 1283.
  return v->generation << kSlotBits | static_cast<uint32_t>(v - voices_.data());
}

void OpenAlBackend::update(VoiceId voice, const VoiceParams& params) {
  Voice* v = find(voice);
  if (!v) return;
  bind();
  apply(*v, params);
  v->loop = params.loop;
}

void OpenAlBackend::stop(VoiceId voice) {
  Voice* v = find(voice);
  if (!v) return;
  bind();
  release(*v);
}

bool OpenAlBackend::isPlaying(VoiceId voice) const {
  const Voice* v = find(voice);
  if (!v) return false;
  // A voice queued during the pause has not been started, so its source state would wrongly say it
  // is not playing.
  if (v->held) return true;
  bind();
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

float OpenAlBackend::clipLength(const std::string& clip) const {
  auto it = clips_.find(clip);
  return it == clips_.end() ? 0.0f : it->second.seconds;
}

void OpenAlBackend::setListenerPaused(bool paused) {
  // Repeated calls with the same value do nothing.
  if (paused == paused_) return;
  paused_ = paused;
  bind();
  for (Voice& v : voices_) {
    if (!v.busy) continue;
    if (paused) {
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) continue;  // finished ones are reclaimed by tick
      alSourcePause(v.source);
      v.held = true;
    } else if (v.held) {
      alSourcePlay(v.source);  // resumes a paused source, starts one queued during the pause
      v.held = false;
    }
  }
}

void OpenAlBackend::setListenerVolume(float volume) {
  bind();
  // Clamped to 0..1; a NaN or infinite volume counts as full.
  alListenerf(AL_GAIN, std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f);
}

void OpenAlBackend::setGroupVolume(SoundGroup group, float volume) {
  if (!storeGroupVolume(group, volume)) return;
  bind();
  for (Voice& v : voices_)
    if (v.busy && v.params.group == group) alSourcef(v.source, AL_GAIN, voiceGain(v.params));
}

void OpenAlBackend::tick(float) {
  bind();
  for (Voice& v : voices_) {
    // A held voice may not have been started yet, so its source state cannot tell whether it has
    // finished.
    if (!v.busy || v.held) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) release(v);
  }
}

bool OpenAlBackend::render(float* out, int frames) {
  // Only a loopback device can render. It writes one float per frame, as the context is mono; with
  // `frames` at 0 or below, `out` is untouched and the answer is still true.
  if (!device_->renderSamples) return false;
  if (frames > 0) device_->renderSamples(device_->device, out, frames);
  return true;
}

int OpenAlBackend::busyVoices() const {
  // A voice that has finished still counts until tick reclaims it.
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.busy; }));
}

}  // namespace sky
