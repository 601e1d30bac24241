#include "bike/register_bike.h"

#include "bike/BikeControl.h"

namespace bike {

void registerBikeTypes(sky::TypeRegistry& types) { types.add<BikeControl>("BikeControl"); }

}  // namespace bike
