// SPDX-License-Identifier: MIT
#pragma once
// Reads a model's positional params by name, with the catalogue's defaults and ranges.
#include <string_view>
#include <vector>

#include "platform/render/mesh_data.h"
#include "platform/render/models/catalogue.h"

namespace sky::kit {

/// A model's params resolved against its catalogue entry (missing -> default, clamped to range).
class Params {
public:
  Params(const ModelEntry& entry, const std::vector<float>& values);
  /// Value of the parameter called `name`; 0 if the entry has no such parameter.
  float operator[](std::string_view name) const;
  /// Integer choice (style, kind, count), rounded to nearest.
  int choice(std::string_view name) const;

private:
  const ModelEntry& entry_;
  std::vector<float> values_;
};

/// Signature of every model builder.
using ModelBuildFn = MeshData (*)(const Params&);

MeshData buildBikeFrame(const Params& p);
MeshData buildBikeWheel(const Params& p);
MeshData buildBikeFork(const Params& p);
MeshData buildBikeHandlebar(const Params& p);
MeshData buildBikeTank(const Params& p);
MeshData buildBikeSeat(const Params& p);
MeshData buildBikeExhaust(const Params& p);
MeshData buildBikeLight(const Params& p);
MeshData buildBikeFairing(const Params& p);
MeshData buildBikeSwingarm(const Params& p);

MeshData buildRiderHelmet(const Params& p);
MeshData buildRiderHead(const Params& p);
MeshData buildRiderTorso(const Params& p);
MeshData buildRiderPelvis(const Params& p);
MeshData buildRiderLimb(const Params& p);
MeshData buildRiderHand(const Params& p);
MeshData buildRiderBoot(const Params& p);

MeshData buildRampStraight(const Params& p);
MeshData buildRampCurve(const Params& p);
MeshData buildKicker(const Params& p);
MeshData buildLanding(const Params& p);
MeshData buildLoop(const Params& p);
MeshData buildPillar(const Params& p);
MeshData buildContainer(const Params& p);
MeshData buildFence(const Params& p);
MeshData buildFinishArch(const Params& p);
MeshData buildCheckpointFlag(const Params& p);
MeshData buildGround(const Params& p);

MeshData buildTruck(const Params& p);
MeshData buildCar(const Params& p);
MeshData buildPoliceCar(const Params& p);
MeshData buildHelicopter(const Params& p);
MeshData buildHelicopterRotor(const Params& p);

MeshData buildBox(const Params& p);
MeshData buildSphere(const Params& p);
MeshData buildCylinder(const Params& p);
MeshData buildQuad(const Params& p);

}  // namespace sky::kit
