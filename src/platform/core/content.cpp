// SPDX-License-Identifier: MIT
#include "platform/core/content.h"

#include "platform/core/content_json.h"
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace sky {

namespace {

// Builds scenes and templates from JSON files and checks all of the content in one go.
// ContentLibrary reads a file and gives it to a ContentBuilder, which creates objects, components
// and overrides in document order and puts off references by id until the whole file is built;
// resolve() then fills them in. Templates are built once into a scene of their own and copied for
// each use. Errors carry the file and the place within it, and the first one ends that file's
// build.
bool isComment(const std::string& key) { return key.rfind("//", 0) == 0; }

std::string lineAndColumn(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') ++line, col = 1;
    else ++col;
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Deeper nesting than any content needs; beyond it the recursive readers would risk the stack.
constexpr int kMaxJsonDepth = 128;

// Finds where `text` first nests arrays and objects deeper than kMaxJsonDepth, before any parser
// recurses into it; npos when it never does.
size_t tooDeepAt(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skipping the escaped character keeps an escaped quote from ending the string; brackets
      // inside strings do not count as nesting.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // 128 open levels pass; the bracket that opens level 129 is reported.
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

}  // namespace

/// Builds one file's objects into a scene; implements what field readers need.
class ContentBuilder : public LoadContext {
 public:
  ContentBuilder(ContentLibrary& lib, Scene& scene, std::string file)
      : lib_(lib), scene_(scene), file_(std::move(file)) {}

  // Keeps only the first message, since later ones tend to follow from it. The result is false in
  // every case, so readers can write "return fail(...)".
  bool fail(const std::string& message) override {
    if (error_.empty()) {
      std::string where = place();
      error_ = file_ + ": " + (where.empty() ? "" : where + ": ") + message;
    }
    return false;
  }
  void deferObject(const std::string& reference, std::function<bool(GameObject*)> assign) override {
    // The place is saved now because by resolve() the path stack has moved on, and an error there
    // should still point at the reference.
    deferred_.push_back({reference, std::move(assign), place()});
  }
  GameObject* templateRoot(const std::string& name) override {
    std::string err;
    GameObject* root = lib_.templateRoot(name, err);
    // The library's message names the template's file; fail() puts this file and the place of use
    // in front, so nested templates read as a chain.
    if (!root) fail(err);
    return root;
  }
  const TypeRegistry& types() const override { return lib_.engine_.types(); }
  std::string unknownName(const std::string& kind, const std::string& name) override {
    auto it = lib_.nameKinds.find(kind);
    // An empty string means that no check is registered for this kind of name.
    return it == lib_.nameKinds.end() ? "" : it->second(name);
  }
  const std::string& error() const { return error_; }

  bool buildObjects(const Json& list, GameObject* parent, const char* key) {
    if (!list.is_array()) return fail(std::string("\"") + key + "\" must be an array of objects");
    for (size_t i = 0; i < list.size(); ++i) {
      // Errors below this point read like "objects[2]". The pop can come before the result is
      // looked at, because fail() has already stored its text.
      push(std::string(key) + "[" + std::to_string(i) + "]");
      bool ok = buildObject(list[i], parent) != nullptr;
      pop();
      if (!ok) return false;
    }
    return true;
  }

  // Starts from a copy of a template or from a blank object, then applies the same keys to either.
  // Returns null after a failure, with the reason in error_.
  GameObject* buildObject(const Json& desc, GameObject* parent) {
    if (!desc.is_object()) return fail("expected an object"), nullptr;
    GameObject* g = nullptr;
    if (desc.contains("template")) {
      if (!desc["template"].is_string()) return fail("\"template\" must be a template name"), nullptr;
      GameObject* prefab = templateRoot(desc["template"].get<std::string>());
      if (!prefab) return nullptr;
      Remap remap;
      g = lib_.engine_.copyTree(*prefab, scene_, parent, remap);
      // References between parts of the template still point at the template's own objects after
      // the copy. The map is complete only once the whole tree is copied, so they are turned
      // towards the copies in this second pass.
      for (auto& [from, to] : remap.objects)
        for (auto& c : to->components_) c->type_->remapFields(*c, remap);
    } else {
      g = scene_.createObject("GameObject", parent);
    }
    // The name is set first so that errors in the remaining keys can show it. A name that is not a
    // string is passed over here and reported by applyObjectKeys().
    if (desc.contains("name") && desc["name"].is_string()) {
      g->name = desc["name"].get<std::string>();
      label("\"" + g->name + "\"");
    }
    if (!applyObjectKeys(desc, *g)) return nullptr;
    return g;
  }

  // Must run after all objects of the file exist, so that a reference may name an object further
  // down in the file.
  bool resolve() {
    for (auto& d : deferred_) {
      // An id may be followed by a child path: "menu/Panel/Title" looks up the id "menu" and then
      // finds "Panel/Title" below it. Without a slash the id is the whole reference.
      std::string id = d.reference.substr(0, d.reference.find('/'));
      auto it = ids_.find(id);
      GameObject* target = nullptr;
      if (it != ids_.end()) {
        target = it->second;
        if (id.size() < d.reference.size()) target = target->findChild(d.reference.substr(id.size() + 1));
      }
      if (!target) {
        error_.clear();
        return failAt(d.place, it == ids_.end() ? "unknown object id \"" + id + "\""
                                                : "no object at \"" + d.reference + "\"");
      }
      if (!d.assign(target)) {
        // The callback's message starts with the file but lacks the place of the reference.
        // Cutting at the first ": " and putting the text together again turns "a.json: no X" into
        // "a.json: objects[0]: no X".
        if (!error_.empty()) error_ = file_ + ": " + d.place + ": " + error_.substr(error_.find(": ") + 2);
        return false;
      }
    }
    return true;
  }

 private:
  struct Deferred {
    std::string reference;
    std::function<bool(GameObject*)> assign;
    std::string place;
  };

  bool failAt(const std::string& where, const std::string& message) {
    error_ = file_ + ": " + where + ": " + message;
    return false;
  }

  // The order matters at the end: components and children come before overrides, so that an
  // override can reach parts this description adds as well as those from its template.
  bool applyObjectKeys(const Json& desc, GameObject& g) {
    static const char* known[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children", "template", "override"};
    for (auto it = desc.begin(); it != desc.end(); ++it) {
      if (isComment(it.key())) continue;
      // Unknown keys are errors, so a misspelt key is reported instead of silently having no
      // effect.
      if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
        return fail("unknown key \"" + it.key() +
                    "\" (expected id, name, tag, layer, active, position, rotation, scale, components, "
                    "children, template, override)");
    }
    if (desc.contains("id")) {
      if (!desc["id"].is_string() || desc["id"].get<std::string>().empty()) return fail("\"id\" must be a string");
      std::string id = desc["id"].get<std::string>();
      // resolve() splits references at the first slash, so an id containing one could never be
      // found.
      if (id.find('/') != std::string::npos) return fail("\"id\" must not contain '/'");
      // emplace() leaves an existing entry alone and reports it, which is how a repeated id shows
      // up.
      if (!ids_.emplace(id, &g).second) return fail("duplicate id \"" + id + "\"");
    }
    if (desc.contains("name") && !desc["name"].is_string()) return fail("\"name\" must be a string");
    if (desc.contains("tag") && !FieldCodec<std::string>::read(valueOf(desc["tag"]), g.tag, *this)) return false;
    if (desc.contains("layer")) {
      int layer = 0;
      if (!FieldCodec<int>::read(valueOf(desc["layer"]), layer, *this)) return false;
      // Camera::cullingMask keeps one bit per layer in an int, which leaves room for 32 layers.
      if (layer < 0 || layer > 31) return fail("\"layer\" must be 0..31");
      g.layer = layer;
    }
    if (desc.contains("active") && !FieldCodec<bool>::read(valueOf(desc["active"]), g.active_, *this)) return false;
    glm::vec3 v;
    if (desc.contains("position")) {
      if (!FieldCodec<glm::vec3>::read(valueOf(desc["position"]), v, *this)) return false;
      g.transform().setLocalPosition(v);
    }
    if (desc.contains("rotation")) {
      glm::quat q;
      if (!FieldCodec<glm::quat>::read(valueOf(desc["rotation"]), q, *this)) return false;
      g.transform().setLocalRotation(q);
    }
    if (desc.contains("scale")) {
      if (!FieldCodec<glm::vec3>::read(valueOf(desc["scale"]), v, *this)) return false;
      g.transform().setLocalScale(v);
    }
    if (desc.contains("components") && !buildComponents(desc["components"], g)) return false;
    if (desc.contains("children") && !buildObjects(desc["children"], &g, "children")) return false;
    if (desc.contains("override") && !applyOverrides(desc["override"], g)) return false;
    return true;
  }

  bool buildComponents(const Json& list, GameObject& g) {
    if (!list.is_array()) return fail("\"components\" must be an array");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& c = list[i];
      // Until the type has been checked, the place can only show the index; it is replaced below
      // by one with the class name. Failing returns skip the pop, which does no harm as the build
      // ends there.
      push("components[" + std::to_string(i) + "]");
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return fail("expected a component {\"type\": \"ClassName\", ...}");
      std::string typeName = c["type"].get<std::string>();
      const TypeInfo* type = types().find(typeName);
      if (!type || !type->create) return fail("unknown component type \"" + typeName + "\"");
      pop();
      push("components[" + std::to_string(i) + "] " + typeName);
      // Attached before its fields are read, as readComponent() takes the type from the component
      // itself.
      Component* comp = g.addComponent(type->create(), type);
      if (!readComponent(c, *comp)) return false;
      pop();
    }
    return true;
  }

  // Serves new components and overrides alike. The enabled flag belongs to every component and is
  // read apart from the fields that the type declares.
  bool readComponent(const Json& c, Component& comp) {
    const TypeInfo* type = comp.typeInfo();
    if (c.contains("enabled") && !FieldCodec<bool>::read(valueOf(c["enabled"]), comp.enabled_, *this)) return false;
    // Only real fields may reach readFields(): from type, enabled, a "//" note and volume, just
    // volume is passed on.
    Json fields = Json::object();
    for (auto it = c.begin(); it != c.end(); ++it)
      if (!isComment(it.key()) && it.key() != "type" && it.key() != "enabled") fields[it.key()] = it.value();
    return readFields(type->fields, type->self(&comp), valueOf(fields), *this);
  }

  bool applyOverrides(const Json& list, GameObject& g) {
    if (!list.is_array()) return fail("\"override\" must be an array");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& o = list[i];
      push("override[" + std::to_string(i) + "]");
      // An entry is a placement when it has no type and at least one placement key. One with only
      // a path is neither form and fails below.
      const bool placement = o.is_object() && !o.contains("type") &&
                             (o.contains("position") || o.contains("rotation") || o.contains("scale") ||
                              o.contains("active"));
      if (!placement && (!o.is_object() || !o.contains("type") || !o["type"].is_string()))
        return fail("expected {\"path\": \"Child/Path\", \"type\": \"ClassName\", \"fields\": {...}} or "
                    "{\"path\": \"Child/Path\", \"position\": [x, y, z], \"rotation\": [x, y, z], \"active\": bool}");
      // Without a path the override applies to the instance's root.
      GameObject* at = &g;
      if (o.contains("path")) {
        if (!o["path"].is_string()) return fail("\"path\" must be a string");
        at = g.findChild(o["path"].get<std::string>());
        if (!at) return fail("no child \"" + o["path"].get<std::string>() + "\" in this template");
      }
      // A variant may move, turn, scale or switch off a part of its template.
      if (placement) {
        if (!applyPlacement(o, *at)) return false;
        pop();
        continue;
      }
      for (auto it = o.begin(); it != o.end(); ++it)
        if (!isComment(it.key()) && it.key() != "path" && it.key() != "type" && it.key() != "fields" &&
            it.key() != "enabled")
          return fail("unknown key \"" + it.key() + "\" (a component override takes path, type, fields, enabled)");
      if (o.contains("fields") && !o["fields"].is_object()) return fail("\"fields\" must be an object");
      const TypeInfo* type = types().find(o["type"].get<std::string>());
      if (!type) return fail("unknown component type \"" + o["type"].get<std::string>() + "\"");
      Component* comp = at->getComponent(*type);
      if (!comp) return fail("\"" + at->path() + "\" has no " + type->name);
      // Rebuilds the shape of an ordinary component entry so that readComponent() can be used
      // again: fields {"volume": 0.5} with enabled false become one object holding both. An
      // enabled flag next to "fields" replaces one inside it.
      Json fields = o.value("fields", Json::object());
      if (o.contains("enabled")) fields["enabled"] = o["enabled"];
      fields["type"] = type->name;
      if (!readComponent(fields, *comp)) return false;
      pop();
    }
    return true;
  }

 private:
  bool applyPlacement(const Json& o, GameObject& at) {
    // All keys are checked before the first change, so an entry with an unknown key moves nothing.
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!isComment(it.key()) && it.key() != "path" && it.key() != "position" && it.key() != "rotation" &&
          it.key() != "scale" && it.key() != "active")
        return fail("unknown key \"" + it.key() + "\" (a placement override takes path, position, rotation, scale, active)");
    glm::vec3 v;
    if (o.contains("position")) {
      if (!FieldCodec<glm::vec3>::read(valueOf(o["position"]), v, *this)) return false;
      at.transform().setLocalPosition(v);
    }
    if (o.contains("rotation")) {
      glm::quat q;
      if (!FieldCodec<glm::quat>::read(valueOf(o["rotation"]), q, *this)) return false;
      at.transform().setLocalRotation(q);
    }
    if (o.contains("scale")) {
      if (!FieldCodec<glm::vec3>::read(valueOf(o["scale"]), v, *this)) return false;
      at.transform().setLocalScale(v);
    }
    if (o.contains("active")) {
      bool on = true;
      if (!FieldCodec<bool>::read(valueOf(o["active"]), on, *this)) return false;
      at.setActive(on);
    }
    return true;
  }

  ContentLibrary& lib_;
  Scene& scene_;
  std::string file_;
  std::string error_;
  // Ids last for one builder, hence one file: a scene cannot refer to ids inside its templates,
  // and two files may use the same id. The pointers do not own the objects.
  std::map<std::string, GameObject*> ids_;
  std::vector<Deferred> deferred_;
};

// Template objects live in a separate scene owned by the library, so building one does not add it
// to the scene that asked for it.
ContentLibrary::ContentLibrary(Engine& engine, std::filesystem::path root)
    : engine_(engine), root_(std::move(root)), templates_(std::make_unique<Scene>(engine, -2, "templates")) {}

ContentLibrary::~ContentLibrary() = default;

bool ContentLibrary::readJson(const std::string& file, Json& out, std::string& error) const {
  // Absolute paths are used as they are; others are taken relative to the content root.
  std::filesystem::path path = std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : root_ / file;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  std::string text = buf.str();
  // Has to come before the parse, which would itself recurse into the nesting.
  if (size_t at = tooDeepAt(text); at != std::string::npos) {
    error = path.string() + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
            lineAndColumn(text, at);
    return false;
  }
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    size_t cut = what.find("syntax error");
    // The parser counts bytes from 1 and lineAndColumn() takes an offset from 0; a byte of 0 stays
    // 0 instead of wrapping. The library's own text before "syntax error" is cut, as the position
    // is already given.
    error = path.string() + ": malformed JSON at " + lineAndColumn(text, e.byte ? e.byte - 1 : 0) + ": " +
            (cut == std::string::npos ? what : what.substr(cut));
    return false;
  } catch (const Json::exception& e) {
    // Such as a number beyond double range ("number overflow parsing '1e999'").
    std::string what = e.what();
    size_t cut = what.find("] ");
    error = path.string() + ": unusable JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2));
    return false;
  }
  return true;
}

// An empty string means failure; the reason is written only when the caller passes a place for it.
std::string ContentLibrary::sceneFile(int index, std::string* error) const {
  Json manifest;
  std::string err;
  if (!readJson("scenes.json", manifest, err)) {
    if (error) *error = err;
    return "";
  }
  if (!manifest.is_object() || !manifest.contains("scenes") || !manifest["scenes"].is_array()) {
    if (error) *error = (root_ / "scenes.json").string() + ": expected {\"scenes\": [\"file\", ...]}";
    return "";
  }
  const Json& list = manifest["scenes"];
  if (index < 0 || index >= static_cast<int>(list.size()) || !list[index].is_string()) {
    if (error) *error = (root_ / "scenes.json").string() + ": no scene with index " + std::to_string(index);
    return "";
  }
  return list[index].get<std::string>();
}

bool ContentLibrary::buildScene(Scene& scene, int index, std::string& error) {
  std::string file = sceneFile(index, &error);
  return !file.empty() && buildSceneFile(scene, file, error);
}

// On failure, objects built up to that point stay in the scene, so the caller has to discard or
// clear it.
bool ContentLibrary::buildSceneFile(Scene& scene, const std::string& file, std::string& error) {
  Json doc;
  if (!readJson(file, doc, error)) return false;
  std::string shown = (std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : root_ / file).string();
  ContentBuilder b(*this, scene, shown);
  if (!doc.is_object() || !doc.contains("objects")) {
    error = shown + ": expected {\"objects\": [...]}";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (!isComment(it.key()) && it.key() != "objects" && it.key() != "name") {
      error = shown + ": unknown key \"" + it.key() + "\" (expected objects, name)";
      return false;
    }
  bool ok = false;
  try {
    // resolve() runs only when every object was built; otherwise the first build error is the one
    // reported.
    ok = b.buildObjects(doc["objects"], nullptr, "objects") && b.resolve();
  } catch (const std::exception& e) {
    // A reader that met a value it did not expect: still one message, never an abort.
    b.fail(std::string("unusable value: ") + e.what());
  }
  if (!ok) {
    error = b.error();
    return false;
  }
  return true;
}

// Returns the shared original, built on first use. Callers copy it and do not own it. A failed
// template is not cached, so the next request reads the file again.
GameObject* ContentLibrary::templateRoot(const std::string& name, std::string& error) {
  if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
  // The name becomes part of a path, so forms that could lead out of the templates folder are
  // refused.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    error = "bad template name \"" + name + "\"";
    return nullptr;
  }
  // building_ holds the templates now under construction. If A uses B and B uses A, the list is A,
  // B when A is asked for again, and the recursion ends here with an error.
  if (std::find(building_.begin(), building_.end(), name) != building_.end()) {
    error = "template \"" + name + "\" contains itself";
    return nullptr;
  }
  std::string file = "templates/" + name + ".json";
  Json doc;
  if (!readJson(file, doc, error)) return nullptr;
  building_.push_back(name);
  ContentBuilder b(*this, *templates_, (root_ / file).string());
  GameObject* root = nullptr;
  bool ok = false;
  try {
    root = b.buildObject(doc, nullptr);
    ok = root && b.resolve();
  } catch (const std::exception& e) {
    b.fail(std::string("unusable value: ") + e.what());
  }
  // Exceptions are caught above, so this pop runs on every path after the push and the list stays
  // balanced.
  building_.pop_back();
  if (!ok) {
    error = b.error();
    if (root) templates_->destroyNow(*root);
    return nullptr;
  }
  prefabs_[name] = root;
  return root;
}

// Collects problems instead of stopping at the first: each scene, template and registered checker
// gets its turn, though each file adds at most its own first error.
std::vector<std::string> ContentLibrary::checkAll() {
  std::vector<std::string> problems;
  Json manifest;
  std::string err;
  if (!readJson("scenes.json", manifest, err)) {
    problems.push_back(err);
  } else if (manifest.is_object() && manifest.contains("scenes") && manifest["scenes"].is_array()) {
    const Json& list = manifest["scenes"];
    if (static_cast<int>(list.size()) < requiredScenes)
      problems.push_back((root_ / "scenes.json").string() + ": lists " + std::to_string(list.size()) +
                         " scenes; the game needs at least " + std::to_string(requiredScenes));
    std::vector<std::string> listed;
    for (size_t i = 0; i < list.size(); ++i) {
      // Normalised so that it compares equal to the paths found on disk: "scenes/./a.json" becomes
      // "scenes/a.json".
      if (list[i].is_string()) listed.push_back(std::filesystem::path(list[i].get<std::string>()).lexically_normal().generic_string());
      // A fresh scene for each build keeps one file's objects out of the next and is thrown away
      // after the check.
      Scene scratch(engine_, static_cast<int>(i), "check");
      if (!buildScene(scratch, static_cast<int>(i), err)) problems.push_back(err);
    }
    // Scenes no manifest lists (test rides, tools) are loaded by file, so they must build too.
    std::error_code ec;
    std::vector<std::string> unlisted;
    if (std::filesystem::is_directory(root_ / "scenes", ec))
      for (auto& entry : std::filesystem::recursive_directory_iterator(root_ / "scenes", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
          std::string rel = std::filesystem::relative(entry.path(), root_).lexically_normal().generic_string();
          if (std::find(listed.begin(), listed.end(), rel) == listed.end()) unlisted.push_back(rel);
        }
    // Directory order is unspecified; sorting gives the same report on every run.
    std::sort(unlisted.begin(), unlisted.end());
    for (auto& rel : unlisted) {
      Scene scratch(engine_, -1, "check");
      if (!buildSceneFile(scratch, rel, err)) problems.push_back(err);
    }
  } else {
    problems.push_back((root_ / "scenes.json").string() + ": expected {\"scenes\": [\"file\", ...]}");
  }
  std::error_code ec;
  std::filesystem::path dir = root_ / "templates";
  if (std::filesystem::is_directory(dir, ec)) {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json")
        names.push_back(std::filesystem::relative(entry.path(), dir).replace_extension().generic_string());
    std::sort(names.begin(), names.end());
    // Templates the scenes already built come from the cache, so this mainly reaches the unused
    // ones.
    for (auto& n : names)
      if (!templateRoot(n, err)) problems.push_back(err);
  }
  // Checkers run last, when the templates that build are already loaded.
  for (auto& checker : checkers)
    for (auto& p : checker(*this)) problems.push_back(p);
  return problems;
}

}  // namespace sky
