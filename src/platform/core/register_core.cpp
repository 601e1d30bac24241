#include "platform/core/register_core.h"

#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/light.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/particle_system.h"
#include "platform/core/reflect.h"

namespace sky {

void registerCoreTypes(TypeRegistry& types) {
  types.add<AudioSource>("AudioSource");
  types.add<Camera>("Camera");
  types.add<Light>("Light");
  types.add<MeshRenderer>("MeshRenderer");
  types.add<ParticleSystem>("ParticleSystem");
}

}  // namespace sky
