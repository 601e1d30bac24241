// SPDX-License-Identifier: MIT
#pragma once
// The window icon, drawn in code: a ramp and a wheel on a sky-blue tile.
#include "platform/render/image.h"

namespace sky {

/// A square RGBA icon of `size` pixels.
Rgba8Image makeWindowIcon(int size);

}  // namespace sky
