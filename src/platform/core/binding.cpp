// SPDX-License-Identifier: MIT
#include "platform/core/binding.h"

#include <spdlog/spdlog.h>

#include "platform/core/game_object.h"

namespace sky {

// Resolves a content-written operation call at load time and performs it later. read() checks the
// names, converts the argument and leaves the type and operation pointers in the binding, so
// invoke() needs no lookup by name, only the component on the target or, without one, on the
// binding's own object.
bool Binding::invoke(GameObject& self) const {
  GameObject* on = hasTarget ? target.get() : &self;
  if (!on || !typeInfo || !opInfo) return false;
  Component* c = on->getComponent(*typeInfo);
  if (!c) return false;
  opInfo->call(typeInfo->self(c), arg);
  return true;
}

bool FieldCodec<Binding>::read(const ContentValue& j, Binding& v, LoadContext& ctx) {
  if (!j.isObject()) return ctx.fail("expected {\"target\": id, \"type\": class, \"op\": operation, \"arg\": value}");
  for (const std::string& key : j.keys())
    if (key != "target" && key != "type" && key != "op" && key != "arg")
      return ctx.fail("unknown key \"" + key + "\" (expected target, type, op, arg)");
  if (!j.contains("type") || !j["type"].isString()) return ctx.fail("missing \"type\" (a component class name)");
  if (!j.contains("op") || !j["op"].isString()) return ctx.fail("missing \"op\" (an operation name)");
  v.type = j["type"].string();
  v.op = j["op"].string();
  v.typeInfo = ctx.types().find(v.type);
  if (!v.typeInfo) return ctx.fail("unknown component type \"" + v.type + "\"");
  v.opInfo = v.typeInfo->op(v.op);
  if (!v.opInfo) {
    std::string known;
    // The message lists the operations that do exist, so a misspelt name can be corrected from it
    // alone.
    for (auto& o : v.typeInfo->ops) known += (known.empty() ? "" : ", ") + o.name;
    return ctx.fail("unknown operation \"" + v.op + "\" of " + v.type + (known.empty() ? "" : " (operations: " + known + ")"));
  }
  Arg raw = j.contains("arg") ? argFromValue(j["arg"]) : Arg{};
  // Converting now means invoke() can pass v.arg on unchecked.
  if (!coerceArg(raw, v.opInfo->arg, v.arg))
    return ctx.fail(v.type + "." + v.op + " takes " + argKindName(v.opInfo->arg));
  // A null target counts as none, and invoke() then uses its own object.
  v.hasTarget = j.contains("target") && !j["target"].isNull();
  if (!v.hasTarget) return true;
  const TypeInfo* type = v.typeInfo;
  Binding* self = &v;
  ctx.push("target");
  // The callback may run after this function has returned, as ContentBuilder::deferObject() stores
  // it until resolve(). It therefore writes through a pointer to v, which must stay at the same
  // address until then.
  bool ok = readObjectRef(j["target"], ctx, [self, type, &ctx](GameObject* g) {
    if (g && !g->getComponent(*type))
      return ctx.fail("object \"" + g->path() + "\" has no " + type->name + " for this binding");
    self->target.reset(g);
    return true;
  });
  ctx.pop();
  return ok;
}

}  // namespace sky
