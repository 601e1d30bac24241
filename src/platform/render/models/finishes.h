// SPDX-License-Identifier: MIT
#pragma once
// Per-part finishes of the bike and rider models: each palette colour that stands for a material
// of its own (chrome, steel, rubber, black plastic or leather, glass) gets that material's shine
// in MeshData::surfaces, so one mesh draws chrome rims on rubber tyres beside tinted paint.
#include <string_view>

#include "platform/render/mesh_data.h"

namespace sky::kit {

/// Which set of finishes a model takes: bikes have glossy clear-coated paint, the rider's
/// tinted parts keep the material's (cloth) finish.
enum class FinishSet { Bike, Rider };

/// Fills `m.surfaces` from its vertex colours; vertices of other colours keep the material's finish.
void assignFinishes(MeshData& m, FinishSet set);
/// The set a model name takes ("bike-*", "rider-*"), or false for models that keep their material.
bool finishSetFor(std::string_view model, FinishSet& set);

}  // namespace sky::kit
