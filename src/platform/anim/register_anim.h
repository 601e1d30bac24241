// SPDX-License-Identifier: MIT
#pragma once
// Animation area set-up.
#include <memory>

namespace sky {

class Engine;
class TypeRegistry;
class ClipLibrary;

/// Registers the Animator, RiderRig and RagdollJoint components.
void registerAnimTypes(TypeRegistry& types);
/// Adds the animator system to every scene and clip checks to --check-content; returns the clips.
std::shared_ptr<ClipLibrary> installAnimation(Engine& engine);

}  // namespace sky
