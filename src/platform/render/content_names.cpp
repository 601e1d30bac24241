// SPDX-License-Identifier: MIT
#include "platform/render/content_names.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/core/content.h"
#include "platform/core/content_json.h"
#include "platform/core/game_object.h"
#include "platform/core/mesh_renderer.h"
#include "platform/render/builtin_meshes.h"
#include "platform/render/material.h"
#include "platform/render/models/catalogue.h"
#include "platform/render/scenery/scenery_builder.h"
#include "platform/render/scenery/scenery_preset.h"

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
  content.nameKinds["scenery"] = [root = content.root()](const std::string& name) {
    if (!isSceneryName(name)) return "scenery name \"" + name + "\" is not a plain file name (a-z, 0-9, '-', '_')";
    std::error_code ec;
    return std::filesystem::is_regular_file(root / "scenery" / (name + ".json"), ec)
               ? std::string()
               : "unknown scenery \"" + name + "\" (no " + (root / "scenery" / (name + ".json")).string() + ")";
  };
  content.checkers.push_back(checkTemplateModelParams);
  content.checkers.push_back(checkSceneryFiles);
}

// Every description under scenery/ reads, and names only materials the renderer has.
std::vector<std::string> checkSceneryFiles(ContentLibrary& content) {
  namespace fs = std::filesystem;
  std::vector<std::string> problems, files;
  std::error_code ec;
  const fs::path dir = content.root() / "scenery";
  if (fs::is_directory(dir, ec))
    for (auto& entry : fs::directory_iterator(dir, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) {
    Json json;
    std::string error;
    SceneryPreset preset;
    if (!content.readJson("scenery/" + f, json, error) || !readSceneryPreset(json, (dir / f).string(), preset, error))
      problems.push_back(error);
  }
  MaterialLibrary materials;
  for (const std::string& m : sceneryMaterials())
    if (!materials.has(m)) problems.push_back("scenery material \"" + m + "\" is not defined");
  return problems;
}

// A procedural model clamps a parameter outside its range when it builds, so a course asking
// for a 220 m deck would get a 200 m one and a hole in the track: the checker names it instead.
std::vector<std::string> checkTemplateModelParams(ContentLibrary& content) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  const fs::path dir = content.root() / "templates";
  if (fs::is_directory(dir, ec))
    for (auto& entry : fs::recursive_directory_iterator(dir, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json")
        names.push_back(fs::relative(entry.path(), dir).replace_extension().generic_string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> problems;
  for (const std::string& name : names) {
    std::string error;
    GameObject* root = content.templateRoot(name, error);
    if (!root) continue;  // the template check itself reports why
    for (const MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>(true)) {
      if (!findModel(r->mesh)) continue;  // built-in meshes take no ranged params
      const std::string why = checkModelParams(r->mesh, r->params);
      if (!why.empty())
        problems.push_back((dir / (name + ".json")).string() + ": object \"" + r->gameObject().path() + "\": " + why);
    }
  }
  return problems;
}

}  // namespace sky
