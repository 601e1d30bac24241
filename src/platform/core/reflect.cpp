// SPDX-License-Identifier: MIT
#include "platform/core/reflect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/math/rotation.h"

namespace sky {

// Turns parsed content values into typed fields, calls operations by name and indexes the
// component types. readFields matches each member of an object to a FieldInfo, whose read ends in
// a codec; a codec that refuses a value returns the false from LoadContext::fail, which travels
// back up and stops the read at the first error. References written as strings are queued, so they
// are still unset when the read returns. Template copies go through remapFields, which applies one
// Remap to each field that holds references.
const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a string";
    case ArgKind::Bool: return "true or false";
  }
  return "?";
}

std::string LoadContext::place() const {
  std::string out;
  for (auto& p : places_) {
    // A part starting with '[' attaches directly to the one before: "onClick" then "[0]" gives
    // "onClick[0]".
    if (!out.empty() && p.front() != '[') out += " > ";
    out += p;
  }
  return out;
}

GameObject* Remap::map(GameObject* original) const {
  if (!original) return nullptr;
  auto it = objects.find(original);
  // An object outside the map comes back unchanged, so a copy still refers to the same outside
  // object as its original.
  return it == objects.end() ? original : it->second;
}

Component* Remap::map(Component* original) const {
  if (!original) return nullptr;
  auto it = objects.find(&original->gameObject());
  if (it == objects.end()) return original;
  // Components are paired by position, so the copy must hold its components in the original's
  // order.
  const auto& from = original->gameObject().components();
  const auto& to = it->second->components();
  for (size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (from[i].get() == original) return to[i].get();
  return original;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// On success `out` holds exactly the alternative that `kind` names; the wrappers built by
// Reflect::op depend on this, as their std::get throws on any other.
bool coerceArg(const Arg& in, ArgKind kind, Arg& out) {
  switch (kind) {
    case ArgKind::None:
      out = std::monostate{};
      return true;  // an argument given to an operation without one is ignored
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in)) return out = *i, true;
      if (auto* f = std::get_if<float>(&in); f && std::floor(*f) == *f) return out = static_cast<int>(*f), true;
      return false;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&in)) return out = *f, true;
      if (auto* i = std::get_if<int>(&in)) return out = static_cast<float>(*i), true;
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
      return false;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
      return false;
  }
  return false;
}

bool TypeInfo::call(Component& target, std::string_view opName, const Arg& arg) const {
  const OpInfo* o = op(opName);
  if (!o) return false;
  Arg a;
  if (!coerceArg(arg, o->arg, a)) return false;
  // The wrapper casts its void pointer straight to the registered class, so self must first adjust
  // the Component address; nothing here checks that target is of that class.
  o->call(self(&target), a);
  return true;
}

void TypeInfo::remapFields(Component& c, const Remap& remap) const {
  void* s = self(&c);
  for (auto& f : fields)
    if (f.remap) f.remap(s, remap);
}

Arg argFromValue(const ContentValue& j) {
  if (j.isBool()) return j.boolean();
  // Tested before isNumber, which integers satisfy too: 3 stays an int, while 3.0 becomes a float.
  if (j.isInteger()) return static_cast<int>(j.integer());
  if (j.isNumber()) return static_cast<float>(j.number());
  if (j.isString()) return j.string();
  return std::monostate{};
}

bool FieldCodec<Arg>::read(const ContentValue& j, Arg& v, LoadContext& ctx) {
  if (!(j.isNull() || j.isBool() || j.isNumber() || j.isString()))
    return ctx.fail("expected a number, string, true/false or null");
  v = argFromValue(j);
  return true;
}

bool readNumber(const ContentValue& j, double& out, LoadContext& ctx) {
  if (!j.isNumber()) return ctx.fail("expected a number");
  out = j.number();
  if (!std::isfinite(out)) return ctx.fail("expected a finite number");
  return true;
}

// Expects a finite `d`, as readNumber ensures, since NaN would pass the float comparisons. For a
// 32-bit int, 2147483647 fits and 2147483648 is refused.
bool fitsNumber(double d, double lowest, double highest, bool whole, LoadContext& ctx) {
  if (whole && d != std::floor(d)) return ctx.fail("expected a whole number");
  // highest + 1 because a 64-bit maximum rounds up to 2^63 as a double, which does not fit.
  if (d < lowest || (whole ? d >= highest + 1.0 : d > highest)) {
    if (!whole) return ctx.fail("number beyond the range of a float");
    return ctx.fail("whole number out of range (" + formatBound(lowest) + " to " + formatBound(highest) + ")");
  }
  return true;
}

std::string formatBound(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

bool FieldCodec<glm::vec4>::read(const ContentValue& j, glm::vec4& v, LoadContext& ctx) {
  if (j.isString()) {
    std::string s = j.string();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
      // `at` is the index of a pair's first digit: in "#ff8000", byte(1) is 1.0, byte(3) is
      // 128/255, about 0.502, and byte(5) is 0. The digit check above keeps stoi from throwing.
      auto byte = [&](int at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
      v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
      return true;
    }
    return ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
  }
  if (j.isArray() && j.size() == 3) {
    glm::vec3 rgb;
    if (!readFloats<3>(j, &rgb.x, ctx)) return false;
    v = glm::vec4(rgb, 1.0f);
    return true;
  }
  return readFloats<4>(j, &v.x, ctx);
}

bool FieldCodec<glm::quat>::read(const ContentValue& j, glm::quat& v, LoadContext& ctx) {
  glm::vec3 e;
  if (!readFloats<3>(j, &e.x, ctx)) return false;
  v = euler(e);
  return true;
}

Transform* transformOf(GameObject* g) { return g ? &g->transform() : nullptr; }

void FieldCodec<Ref<Transform>>::remap(Ref<Transform>& v, const Remap& m) {
  // Goes through the owning object, since the map pairs whole objects; an empty or dead reference
  // is left alone.
  if (Transform* t = v.get()) v.reset(&m.map(&t->gameObject())->transform());
}

bool readObjectRef(const ContentValue& j, LoadContext& ctx, std::function<bool(GameObject*)> assign) {
  if (j.isNull()) return assign(nullptr);
  if (j.isString()) {
    // True only means queued: assign runs once the whole file is built, so the field it captured
    // by reference must not move before then.
    ctx.deferObject(j.string(), std::move(assign));
    return true;
  }
  if (j.isObject() && j.contains("template") && j["template"].isString() && j.size() == 1) {
    GameObject* root = ctx.templateRoot(j["template"].string());
    if (!root) return false;
    return assign(root);
  }
  return ctx.fail("expected an object id (\"id\" or \"id/Child\"), {\"template\": \"name\"} or null");
}

bool readFields(const std::vector<FieldInfo>& fields, void* self, const ContentValue& j, LoadContext& ctx,
                const std::vector<std::string_view>& ignored) {
  for (const std::string& key : j.keys()) {
    if (key.rfind("//", 0) == 0) continue;  // comments, as at the object level
    // Skipped before the lookup, so names the caller lists do not fail as unknown.
    if (std::find(ignored.begin(), ignored.end(), key) != ignored.end()) continue;
    auto f = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& fi) { return fi.name == key; });
    if (f == fields.end()) {
      std::string known;
      for (auto& fi : fields)
        if (!fi.state) known += (known.empty() ? "" : ", ") + fi.name;
      return ctx.fail("unknown field \"" + key + "\"" + (known.empty() ? "" : " (fields: " + known + ")"));
    }
    if (f->state) return ctx.fail("field \"" + key + "\" is live state the game sets; content cannot set it");
    ctx.push(key);
    bool ok = f->read(self, j[key], ctx);
    // Pops before the early return, or a failed key would stay in the place of later messages.
    ctx.pop();
    if (!ok) return false;
  }
  return true;
}

// ---- Registry ----

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
  // The maps point into objects owned by types_, which stay put as the vector grows because each
  // has its own allocation. A reused name or type redirects its map entry, while the earlier
  // TypeInfo stays in all().
  TypeInfo* raw = info.get();
  byName_[raw->name] = raw;
  byType_[raw->type] = raw;
  types_.push_back(std::move(info));
  return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

}  // namespace sky
