// SPDX-License-Identifier: MIT
#pragma once
namespace sky {
class TypeRegistry;
}

namespace ads {
/// Registers the ad manager, the ad set-up and the second network's menu behaviours.
void registerAdsTypes(sky::TypeRegistry& types);
}  // namespace ads
