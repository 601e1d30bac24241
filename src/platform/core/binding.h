// SPDX-License-Identifier: MIT
#pragma once
// A call of an operation by name, as content writes it for buttons and
// animation events: {"target": "menu", "type": "mainmenu", "op": "lvlSelection", "arg": 3}.
// Type, operation and argument are checked when the file loads.
#include <string>

#include "platform/core/reflect.h"

namespace sky {

struct Binding {
  Ref<GameObject> target;  ///< object holding the component; empty = the binding's own object
  std::string type;        ///< component class name
  std::string op;          ///< operation name
  Arg arg;                 ///< argument, already of the operation's kind
  const TypeInfo* typeInfo = nullptr;
  const OpInfo* opInfo = nullptr;
  bool hasTarget = false;  ///< a target was named (a destroyed target then skips the call)

  /// Calls the operation; false (and nothing happens) when the target or component is gone.
  bool invoke(GameObject& self) const;
};

template <>
struct FieldCodec<Binding> {
  static bool read(const ContentValue& j, Binding& v, LoadContext& ctx);
  static void remap(Binding& v, const Remap& m) { FieldCodec<Ref<GameObject>>::remap(v.target, m); }
};

}  // namespace sky
