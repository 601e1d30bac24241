#include "bike/register_bike.h"

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "bike/WheelSkidmarks.h"

namespace bike {

void registerBikeTypes(sky::TypeRegistry& types) {
  types.add<BikeControl>("BikeControl");
  types.add<BikeAnimation>("BikeAnimation");
  types.add<Skidmarks>("Skidmarks");
  types.add<WheelSkidmarks>("WheelSkidmarks");
}

}  // namespace bike
