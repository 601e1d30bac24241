// SPDX-License-Identifier: MIT
#pragma once
// Scenes and templates are JSON files under content/. A scene file lists its
// root objects; a template file holds one object tree that scenes and code copy.
//
//   object = { "id": "menu", "name": "Menu", "tag": "Untagged", "layer": 0, "active": true,
//              "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//              "components": [ { "type": "mainmenu", "<field>": <value>, "enabled": true } ],
//              "children": [ object, ... ] }
//   or a template instance: { "template": "bikes/bike1", <any key above to override or add>,
//              "override": [ { "path": "Body/Light", "type": "Light", "fields": { ... } } ] }
//
// References to objects are ids ("menu") or an id and a path below it ("menu/Panel/Play"),
// or {"template": "name"} for a template's prefab. content/scenes.json maps scene indices
// to files. A bad file stops the load with one message naming the file, the place and
// what was expected; the scene is built completely or not at all.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/reflect.h"

namespace sky {
using Json = nlohmann::json;
}

namespace sky {

class Engine;
class Scene;

class ContentLibrary {
 public:
  ContentLibrary(Engine& engine, std::filesystem::path root);
  ~ContentLibrary();

  const std::filesystem::path& root() const { return root_; }
  /// File of scene `index` relative to the root, from scenes.json ("" when none).
  std::string sceneFile(int index, std::string* error = nullptr) const;
  /// Builds scene `index` into `scene` (not live yet).
  bool buildScene(Scene& scene, int index, std::string& error);
  /// Builds a scene file (relative to the root, or absolute) into `scene`.
  bool buildSceneFile(Scene& scene, const std::string& file, std::string& error);
  /// Prefab root of a template ("bikes/bike1" is templates/bikes/bike1.json); built once.
  GameObject* templateRoot(const std::string& name, std::string& error);
  /// Reads any JSON file below the root, with line and column in parse errors.
  bool readJson(const std::string& file, Json& out, std::string& error) const;
  /// Validates every scene and template file; returns one message per bad file.
  std::vector<std::string> checkAll();
  /// Fewest scenes the manifest must list for the checker to pass (the game needs its fixed ones).
  int requiredScenes = 0;
  /// Validators of the names content refers to, by kind ("mesh", "material", "clip"): each says
  /// why a name is unknown, or "" when it is known. Kinds with no validator are not checked.
  std::map<std::string, std::function<std::string(const std::string& name)>> nameKinds;
  /// Extra validators for other content kinds (animation clips, courses); each returns problems.
  std::vector<std::function<std::vector<std::string>(ContentLibrary&)>> checkers;

 private:
  friend class ContentBuilder;
  Engine& engine_;
  std::filesystem::path root_;
  std::unique_ptr<Scene> templates_;  // prefabs: never live, never updated
  std::map<std::string, GameObject*> prefabs_;
  std::vector<std::string> building_;  // templates being built, to catch cycles
};

}  // namespace sky
