// SPDX-License-Identifier: MIT
#include "bike/register_bike.h"

#include "bike/BikeAnimation.h"
#include "bike/BikeCamera.h"
#include "bike/BikeEffects.h"
#include "bike/LandingSound.h"
#include "bike/LoopGuide.h"
#include "bike/PoliceLights.h"
#include "bike/SmoothFollow.h"
#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "bike/WheelSkidmarks.h"

namespace bike {

// Makes the bike behaviours known to the type registry, each under a string equal to its class
// name. Content refers to a type by that string, so renaming one here breaks whatever still uses
// the old name. A new behaviour needs its own line before content can name it.
void registerBikeTypes(sky::TypeRegistry& types) {
  types.add<BikeControl>("BikeControl");
  types.add<BikeCamera>("BikeCamera");
  types.add<SmoothFollow>("SmoothFollow");
  types.add<RearLookAt>("RearLookAt");
  types.add<PoliceLights>("PoliceLights");
  types.add<LandingSound>("LandingSound");
  types.add<LoopGuide>("LoopGuide");
  types.add<BikeEffects>("BikeEffects");
  types.add<BikeSwitch>("BikeSwitch");
  types.add<GizmoObject>("GizmoObject");
  types.add<BikeAnimation>("BikeAnimation");
  types.add<Skidmarks>("Skidmarks");
  types.add<WheelSkidmarks>("WheelSkidmarks");
}

}  // namespace bike
