// SPDX-License-Identifier: MIT
#include "platform/anim/register_anim.h"

#include "platform/anim/animator_system.h"
#include "platform/anim/ragdoll_joint.h"
#include "platform/anim/rider_rig.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"

namespace sky {

void registerAnimTypes(TypeRegistry& types) {
  types.add<Animator>("Animator");
  types.add<RiderRig>("RiderRig");
  types.add<RagdollJoint>("RagdollJoint");
}

std::shared_ptr<ClipLibrary> installAnimation(Engine& engine) {
  auto clips = std::make_shared<ClipLibrary>(engine.content(), &engine.types());
  engine.addSceneSystem([clips](Scene& s) { return std::make_unique<AnimatorSystem>(s, clips); });
  if (ContentLibrary* content = engine.content()) {
    content->checkers.push_back([clips](ContentLibrary&) { return clips->checkAll(); });
    // A missing clip file is refused at load: an animator waiting for its end would wait forever.
    content->nameKinds["clip"] = [clips](const std::string& name) {
      std::string why;
      return clips->get(name, &why) ? std::string() : why.empty() ? "unknown clip \"" + name + "\"" : why;
    };
  }
  return clips;
}

}  // namespace sky
