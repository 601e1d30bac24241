// SPDX-License-Identifier: MIT
// Sound costs: building the clip set at start-up, and mixing a busy ride on the
// loopback device (one iteration = one second of sound; compare with 1 s of real time).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/openal_backend.h"

namespace {

constexpr int kRate = 44100;  // Hz

void BM_AudioBuildClips(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sky::ClipLibrary::builtin());
}
BENCHMARK(BM_AudioBuildClips)->Unit(benchmark::kMillisecond);

// A ride at full noise: the three engine layers, nitro, skid and siren looping, plus one-shots.
void BM_AudioMixOneSecond(benchmark::State& state) {
  auto audio = sky::createLoopbackBackend(kRate);
  if (!audio) return state.SkipWithError("no loopback device");
  for (const char* loop : {"engine-idle", "engine-low", "engine-high", "nitro", "skid", "siren"})
    audio->play(loop, {.pitch = 1.7f, .loop = true});
  std::vector<float> block(kRate / 60);  // one 60 Hz frame of sound
  for (auto _ : state) {
    for (int frame = 0; frame < 60; ++frame) {
      if (frame % 20 == 0) audio->play("gear", {});
      audio->render(block.data(), static_cast<int>(block.size()));
      audio->tick(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_AudioMixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
