// SPDX-License-Identifier: MIT
#pragma once
namespace sky {
class TypeRegistry;
}
namespace camera {
/// Registers the touch orbit camera and the model viewer.
void registerCameraTypes(sky::TypeRegistry& types);
}  // namespace camera
