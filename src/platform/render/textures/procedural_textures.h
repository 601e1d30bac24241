// SPDX-License-Identifier: MIT
#pragma once
// Procedural material textures: small, tileable, the same bytes on every run.
//
// "concrete" grey slabs, "asphalt" dark with a dashed white centre line along v, "checker"
// black and white finish checks, "corrugated" ribbed container steel (ribs along v), "metal"
// brushed steel, "grass", "water" (alpha 0.9), "sky-noise" white clouds in the alpha channel,
// "ground" mottled soil, "container" ribbed steel with a door seam, "sandstone" layered rock.
// All are 128 x 128 RGBA8 (sRGB colour), meant to repeat every 4 m (model uvs are metres / 4),
// except "facade" and "facade-night" (256 x 256, windows and storeys, meant to repeat every 16 m).
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/image.h"
#include "platform/render/texture_library.h"

namespace sky {

/// Names of every procedural texture.
const std::vector<std::string>& proceduralTextureNames();
/// Builds texture `name`; an empty image (0 x 0) for an unknown name.
Rgba8Image buildProceduralTexture(std::string_view name);
/// Registers every procedural texture in the library.
void registerProceduralTextures(TextureLibrary& textures);

}  // namespace sky
