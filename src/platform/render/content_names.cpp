// SPDX-License-Identifier: MIT
#include "platform/render/content_names.h"

#include <memory>

#include "platform/core/content.h"
#include "platform/render/builtin_meshes.h"
#include "platform/render/material.h"
#include "platform/render/models/catalogue.h"

namespace sky {

void installRenderNames(ContentLibrary& content) {
  // The same sets the renderer builds, without its GL side.
  auto meshes = std::make_shared<MeshLibrary>();
  registerBuiltinMeshes(*meshes);
  registerModelMeshes(*meshes);
  auto materials = std::make_shared<MaterialLibrary>();
  content.nameKinds["mesh"] = [meshes](const std::string& name) {
    return meshes->has(name) ? std::string() : "unknown mesh \"" + name + "\"";
  };
  content.nameKinds["material"] = [materials](const std::string& name) {
    return materials->has(name) ? std::string() : "unknown material \"" + name + "\"";
  };
}

}  // namespace sky
