// SPDX-License-Identifier: MIT
#pragma once
// Deterministic noise that wraps around a square tile, so textures built from it tile seamlessly.
#include <cstdint>

namespace sky::tex {

/// Integer hash of a lattice point and a seed (same on every platform).
uint32_t hash(int x, int y, uint32_t seed);
/// Hash mapped to 0..1.
float hash01(int x, int y, uint32_t seed);
/// Smooth value noise at (u, v) in tile units (0..1 wraps), on a lattice of `period` cells: 0..1.
float valueNoise(float u, float v, int period, uint32_t seed);
/// Value noise with different cell counts across u and v (streaks, brushing): 0..1.
float stretchedNoise(float u, float v, int periodU, int periodV, uint32_t seed);
/// Sum of `octaves` value-noise layers, each twice as fine and half as strong: 0..1.
float fractalNoise(float u, float v, int period, int octaves, uint32_t seed);

}  // namespace sky::tex
