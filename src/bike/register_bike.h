// SPDX-License-Identifier: MIT
#pragma once
// Registers the motorbike's behaviour classes with the content loader.
#include "platform/core/reflect.h"

namespace bike {

/// Adds BikeControl (and the bike folder's other classes) to `types`.
void registerBikeTypes(sky::TypeRegistry& types);

}  // namespace bike
