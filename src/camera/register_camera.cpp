// SPDX-License-Identifier: MIT
#include "camera/register_camera.h"

#include "camera/TouchCam.h"
#include "camera/Viewer.h"

namespace camera {

// Adds both behaviours to the registry, each under its class name as a string.
void registerCameraTypes(sky::TypeRegistry& types) {
  types.add<TouchCam>("TouchCam");
  types.add<Viewer>("Viewer");
}

}  // namespace camera
