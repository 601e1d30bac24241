// SPDX-License-Identifier: MIT
#pragma once
// The content loader's side of field reading: its JSON documents seen as ContentValues.
// Only the loader's implementation files include this; behaviours see reflect.h alone.
#include <nlohmann/json.hpp>

#include "platform/core/reflect.h"

namespace sky {

using Json = nlohmann::json;

/// `j` as field readers see it; valid while `j` is.
inline ContentValue valueOf(const Json& j) { return ContentValue(reinterpret_cast<const JsonNode*>(&j)); }

inline Arg argFromJson(const Json& j) { return argFromValue(valueOf(j)); }

}  // namespace sky
