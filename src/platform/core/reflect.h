// SPDX-License-Identifier: MIT
#pragma once
// The reflection registry: every component class declares its fields and its
// public operations once, in a static `reflect` function. SKY_FIELD names a field after
// its member, so the names content files use are the code's by construction:
//
//   static void reflect(sky::Reflect<GameController>& r) {
//     SKY_FIELD(r, po);
//     SKY_STATE(r, total);                               // written by the game, refused in content
//     r.op("pause", &GameController::pause);
//     r.op("bodyCounter", &GameController::bodyCounter);  // a Task: started as a task
//   }
//
// Only a field whose content name differs from its member spells it out, as the rigid body's
// r.field("centerOfMass", &Rigidbody::com_). scripts/convert-fields rewrites registrations
// that spell a member's name twice (as a string and as the member) into this form.
//
// A field the code indexes, counts or sizes with declares its bounds, and a text field that
// names a mesh, material or clip declares the kind; the loader checks both:
//
//     SKY_FIELD(r, maxMarks).range(1, 65536);
//     SKY_FIELD(r, clip).names("clip");
//
// Live state (speeds, revs, timers, what the game finds or spawns) is declared with SKY_STATE:
// a template copy still remaps the references it holds, but a content file that sets it fails
// to load, naming the field.
//
// A new class goes into its folder's register function (registerBikeTypes, registerGameTypes,
// ...); the wiring module (src/wiring/wiring.h) calls them all for the game, the tests and the
// benchmarks, and resets every game static (a new `ins` or flag goes into wiring::resetStatics).
//
// Content files set fields through it, buttons, animation events and delayed
// calls reach operations through it by name, and template copies remap the
// references it lists. Nothing else dispatches on strings.
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"

/// Declares the member `member` of the class `r` reflects as a field of the same name.
#define SKY_FIELD(r, member) (r).field(#member, &::sky::ReflectedClass<decltype(r)>::member)
/// Declares the member `member` as live state of the same name (see Reflect::state).
#define SKY_STATE(r, member) (r).state(#member, &::sky::ReflectedClass<decltype(r)>::member)

namespace sky {

class GameObject;
class Transform;
class Behaviour;
class TypeRegistry;

/// The loader's parsed value, known only to the loader's implementation (content_json.h).
struct JsonNode;

/// A value as a content file wrote it: all that field readers see of the file format, so
/// behaviours compile without the JSON library. It refers into the loader's document and is
/// valid while that is.
class ContentValue {
 public:
  explicit ContentValue(const JsonNode* node) : node_(node) {}
  bool isNull() const;
  bool isBool() const;
  bool isNumber() const;
  bool isInteger() const;  ///< a number written without fraction or exponent
  bool isString() const;
  bool isArray() const;
  bool isObject() const;
  bool boolean() const;       ///< when isBool()
  double number() const;      ///< when isNumber()
  long long integer() const;  ///< when isInteger()
  std::string string() const; ///< when isString()
  /// Entries of an array or members of an object; 0 for anything else.
  size_t size() const;
  /// Entry `i` < size() of an array.
  ContentValue operator[](size_t i) const;
  bool contains(std::string_view key) const;  ///< an object with member `key`
  /// Member `key` of an object, or null when it has none.
  ContentValue operator[](std::string_view key) const;
  /// An object's member names, in the order the loader iterates them.
  std::vector<std::string> keys() const;

 private:
  const JsonNode* node_;
};

/// Argument of an operation called by name (button, animation event, delayed call).
using Arg = std::variant<std::monostate, int, float, std::string, bool>;
enum class ArgKind { None, Int, Float, String, Bool };
const char* argKindName(ArgKind k);

/// What the content loader offers field readers: errors with a place, deferred references.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Records an error at the current place; always returns false.
  virtual bool fail(const std::string& message) = 0;
  /// Resolves an object reference ("id" or "id/Child/Path") once the whole file is built.
  virtual void deferObject(const std::string& reference, std::function<bool(GameObject*)> assign) = 0;
  /// The prefab root of a template by name, or nullptr after recording an error.
  virtual GameObject* templateRoot(const std::string& name) = 0;
  /// The registry that names component types and their operations.
  virtual const TypeRegistry& types() const = 0;
  /// Why `name` is no known thing of `kind` ("mesh", "material", "clip"), or "" when it is or
  /// when nothing validates that kind here.
  virtual std::string unknownName(const std::string& kind, const std::string& name) {
    (void)kind, (void)name;
    return "";
  }
  /// Place stack for messages ("components[2] Button", "onClick[0]").
  void push(std::string place) { places_.push_back(std::move(place)); }
  void pop() { places_.pop_back(); }
  /// Adds a label (an object's name) to the innermost place, if there is one.
  void label(const std::string& text) {
    if (!places_.empty()) places_.back() += " " + text;
  }
  std::string place() const;

 private:
  std::vector<std::string> places_;
};

/// Original-to-copy map used when a template is copied.
struct Remap {
  std::unordered_map<const GameObject*, GameObject*> objects;
  GameObject* map(GameObject* original) const;
  Component* map(Component* original) const;
};

/// Bounds a numeric field must stay within, because code indexes, counts or sizes with it.
struct FieldRange {
  double min = 0;
  double max = 0;
};

struct FieldInfo {
  std::string name;
  std::function<bool(void* self, const ContentValue& value, LoadContext& ctx)> read;
  std::function<void(void* self, const Remap& remap)> remap;  ///< empty when no references
  std::optional<FieldRange> range;                            ///< checked after every read when set
  /// Whether every number in the field (a number, or each entry of a list of them) lies in a range;
  /// empty for fields that hold no numbers.
  std::function<bool(const void* self, const FieldRange& range)> within;
  /// The names a text field holds (one string, or each entry of a list); empty for other fields.
  std::function<std::vector<std::string>(const void* self)> texts;
  /// Live state the game writes: listed (so copies remap it) but refused in content.
  bool state = false;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(void* self, const Arg& arg)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::function<void*(Component*)> self;  ///< Component* to the class's own address

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  /// Calls an operation by name; false when there is none or the argument does not fit.
  bool call(Component& target, std::string_view opName, const Arg& arg) const;
  void remapFields(Component& c, const Remap& remap) const;
};

/// Converts an argument to the kind an operation takes (int fits float, float with no fraction fits int).
bool coerceArg(const Arg& in, ArgKind kind, Arg& out);
Arg argFromValue(const ContentValue& v);

// ---- Field codecs -------------------------------------------------------------------------

template <class T, class = void>
struct FieldCodec;  // specialise: static bool read(const ContentValue&, T&, LoadContext&); static void remap(T&, const Remap&)

template <class T>
class Reflect;

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::reflect(std::declval<Reflect<T>&>()))>>
    : std::bool_constant<!std::is_base_of_v<Component, T>> {};

/// Named values of an enumeration, for content files that spell them out.
template <class E>
struct EnumNames {
  static constexpr std::array<std::pair<const char*, E>, 0> values{};
};

template <class T, class = void>
struct HasRemap : std::false_type {};
template <class T>
struct HasRemap<T, std::void_t<decltype(FieldCodec<T>::remap(std::declval<T&>(), std::declval<const Remap&>()))>>
    : std::true_type {};

bool readNumber(const ContentValue& j, double& out, LoadContext& ctx);

/// Fails unless `d` fits T (whole and in range for integers, within float range for floats),
/// so the conversion that follows is always defined.
bool fitsNumber(double d, double lowest, double highest, bool whole, LoadContext& ctx);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static bool read(const ContentValue& j, T& v, LoadContext& ctx) {
    double d = 0;
    if (!readNumber(j, d, ctx)) return false;
    if (!fitsNumber(d, static_cast<double>(std::numeric_limits<T>::lowest()),
                    static_cast<double>(std::numeric_limits<T>::max()), std::is_integral_v<T>, ctx))
      return false;
    v = static_cast<T>(d);
    return true;
  }
};

template <>
struct FieldCodec<bool> {
  static bool read(const ContentValue& j, bool& v, LoadContext& ctx) {
    if (!j.isBool()) return ctx.fail("expected true or false");
    v = j.boolean();
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool read(const ContentValue& j, std::string& v, LoadContext& ctx) {
    if (!j.isString()) return ctx.fail("expected a string");
    v = j.string();
    return true;
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool read(const ContentValue& j, E& v, LoadContext& ctx) {
    if (j.isString()) {
      const std::string text = j.string();
      for (auto& [name, value] : EnumNames<E>::values)
        if (text == name) return (v = value), true;
      return ctx.fail("unknown value \"" + text + "\"");
    }
    long long n = 0;
    if (!FieldCodec<long long>::read(j, n, ctx)) return false;
    // A number must still be one of the named values, or code switching on it falls through.
    if constexpr (EnumNames<E>::values.size() > 0) {
      bool named = false;
      for (auto& [name, value] : EnumNames<E>::values) named = named || static_cast<long long>(value) == n;
      if (!named) return ctx.fail("no value " + std::to_string(n) + " in this list");
    }
    v = static_cast<E>(n);
    return true;
  }
};

template <int N>
bool readFloats(const ContentValue& j, float* out, LoadContext& ctx) {
  if (!j.isArray() || j.size() != N) return ctx.fail("expected an array of " + std::to_string(N) + " numbers");
  for (int i = 0; i < N; ++i) {
    if (!FieldCodec<float>::read(j[i], out[i], ctx)) return false;
  }
  return true;
}

template <>
struct FieldCodec<glm::vec2> {
  static bool read(const ContentValue& j, glm::vec2& v, LoadContext& ctx) { return readFloats<2>(j, &v.x, ctx); }
};
template <>
struct FieldCodec<glm::vec3> {
  static bool read(const ContentValue& j, glm::vec3& v, LoadContext& ctx) { return readFloats<3>(j, &v.x, ctx); }
};
/// Colours and other 4-vectors: [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<glm::vec4> {
  static bool read(const ContentValue& j, glm::vec4& v, LoadContext& ctx);
};
/// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<glm::quat> {
  static bool read(const ContentValue& j, glm::quat& v, LoadContext& ctx);
};

template <>
struct FieldCodec<Arg> {
  static bool read(const ContentValue& j, Arg& v, LoadContext& ctx);
};

bool readObjectRef(const ContentValue& j, LoadContext& ctx, std::function<bool(GameObject*)> assign);
Transform* transformOf(GameObject* g);

template <>
struct FieldCodec<Ref<GameObject>> {
  static bool read(const ContentValue& j, Ref<GameObject>& v, LoadContext& ctx) {
    return readObjectRef(j, ctx, [&v](GameObject* g) { return v.reset(g), true; });
  }
  static void remap(Ref<GameObject>& v, const Remap& m) { v.reset(m.map(v.get())); }
};

template <>
struct FieldCodec<Ref<Transform>> {
  static bool read(const ContentValue& j, Ref<Transform>& v, LoadContext& ctx) {
    return readObjectRef(j, ctx, [&v](GameObject* g) { return v.reset(transformOf(g)), true; });
  }
  static void remap(Ref<Transform>& v, const Remap& m);
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static bool read(const ContentValue& j, Ref<C>& v, LoadContext& ctx);
  static void remap(Ref<C>& v, const Remap& m) {
    if (C* c = v.get()) v.reset(static_cast<C*>(m.map(static_cast<Component*>(c))));
  }
};

template <class X>
struct FieldCodec<std::vector<X>> {
  static bool read(const ContentValue& j, std::vector<X>& v, LoadContext& ctx) {
    if (!j.isArray()) return ctx.fail("expected an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.push("[" + std::to_string(i) + "]");
      bool ok = FieldCodec<X>::read(j[i], v[i], ctx);
      ctx.pop();
      if (!ok) return false;
    }
    return true;
  }
  static void remap(std::vector<X>& v, const Remap& m) {
    if constexpr (HasRemap<X>::value)
      for (auto& x : v) FieldCodec<X>::remap(x, m);
  }
};

template <class X, size_t N>
struct FieldCodec<std::array<X, N>> {
  static bool read(const ContentValue& j, std::array<X, N>& v, LoadContext& ctx) {
    if (!j.isArray() || j.size() > N)
      return ctx.fail("expected an array of at most " + std::to_string(N) + " entries");
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.push("[" + std::to_string(i) + "]");
      bool ok = FieldCodec<X>::read(j[i], v[i], ctx);
      ctx.pop();
      if (!ok) return false;
    }
    return true;
  }
  static void remap(std::array<X, N>& v, const Remap& m) {
    if constexpr (HasRemap<X>::value)
      for (auto& x : v) FieldCodec<X>::remap(x, m);
  }
};

/// Reads a JSON object into fields, failing on any unknown name.
bool readFields(const std::vector<FieldInfo>& fields, void* self, const ContentValue& j, LoadContext& ctx,
                const std::vector<std::string_view>& ignored = {});

template <class R>
const std::vector<FieldInfo>& recordFields();

/// Nested setting records (a struct with a static reflect of its own).
template <class R>
struct FieldCodec<R, std::enable_if_t<IsRecord<R>::value>> {
  static bool read(const ContentValue& j, R& v, LoadContext& ctx) {
    if (!j.isObject()) return ctx.fail("expected an object");
    return readFields(recordFields<R>(), &v, j, ctx);
  }
  static void remap(R& v, const Remap& m) {
    for (auto& f : recordFields<R>())
      if (f.remap) f.remap(&v, m);
  }
};

/// Numbers and lists of numbers, the field kinds a range can bound.
template <class V, class = void>
struct IsNumberList : std::false_type {};
template <class V>
struct IsNumberList<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> : std::true_type {
  static bool within(const V& v, const FieldRange& r) {
    return static_cast<double>(v) >= r.min && static_cast<double>(v) <= r.max;
  }
};
template <class X>
struct IsNumberList<std::vector<X>, std::enable_if_t<IsNumberList<X>::value>> : std::true_type {
  static bool within(const std::vector<X>& v, const FieldRange& r) {
    for (const X& x : v)
      if (!IsNumberList<X>::within(x, r)) return false;
    return true;
  }
};

/// A bound as content authors wrote it: "64", "0.5".
std::string formatBound(double v);

// ---- Declaring a class -----------------------------------------------------------------------

template <class T>
class Reflect {
 public:
  explicit Reflect(std::vector<FieldInfo>& fields, std::vector<OpInfo>* ops = nullptr)
      : fields_(fields), ops_(ops) {}

  using Class = T;

  /// A field settable from content, by its code name.
  template <class V>
  Reflect& field(std::string name, V T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](void* self, const ContentValue& j, LoadContext& ctx) {
      return FieldCodec<V>::read(j, static_cast<T*>(self)->*member, ctx);
    };
    if constexpr (HasRemap<V>::value)
      f.remap = [member](void* self, const Remap& m) { FieldCodec<V>::remap(static_cast<T*>(self)->*member, m); };
    if constexpr (IsNumberList<V>::value)
      f.within = [member](const void* self, const FieldRange& r) {
        return IsNumberList<V>::within(static_cast<const T*>(self)->*member, r);
      };
    if constexpr (std::is_same_v<V, std::string>)
      f.texts = [member](const void* self) { return std::vector<std::string>{static_cast<const T*>(self)->*member}; };
    if constexpr (std::is_same_v<V, std::vector<std::string>>)
      f.texts = [member](const void* self) { return static_cast<const T*>(self)->*member; };
    fields_.push_back(std::move(f));
    return *this;
  }

  /// Live state: a member the game writes while it runs, refused when content sets it.
  template <class V>
  Reflect& state(std::string name, V T::*member) {
    field(std::move(name), member);
    fields_.back().state = true;
    return *this;
  }

  /// Declares the text field declared just before as naming a thing of `kind` ("mesh",
  /// "material", "clip"): the loader refuses names the game does not have. "" names nothing.
  Reflect& names(std::string kind) {
    if (fields_.empty() || !fields_.back().texts) throw std::logic_error("names() must follow a text field");
    FieldInfo& f = fields_.back();
    f.read = [read = std::move(f.read), texts = f.texts, kind = std::move(kind)](void* self, const ContentValue& j,
                                                                                LoadContext& ctx) {
      if (!read(self, j, ctx)) return false;
      for (const std::string& name : texts(self)) {
        if (name.empty()) continue;
        if (std::string why = ctx.unknownName(kind, name); !why.empty()) return ctx.fail(why);
      }
      return true;
    };
    return *this;
  }

  /// Declares the bounds (inclusive) of the field declared just before, a number or a list of
  /// numbers: content outside them fails to load, naming the file and the place.
  Reflect& range(double min, double max) {
    if (fields_.empty() || !fields_.back().within)
      throw std::logic_error("range() must follow a numeric field");
    FieldInfo& f = fields_.back();
    f.range = FieldRange{min, max};
    f.read = [read = std::move(f.read), within = f.within, r = *f.range](void* self, const ContentValue& j,
                                                                        LoadContext& ctx) {
      if (!read(self, j, ctx)) return false;
      if (within(self, r)) return true;
      return ctx.fail("must be between " + formatBound(r.min) + " and " + formatBound(r.max));
    };
    return *this;
  }

  /// A public operation reachable by name. Task-returning operations start as tasks.
  template <class R, class... A>
  Reflect& op(std::string name, R (T::*method)(A...)) {
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    OpInfo o;
    o.name = std::move(name);
    if constexpr (sizeof...(A) == 1) {
      using P = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
      o.arg = kindOf<P>();
      o.call = [method](void* self, const Arg& a) {
        T* t = static_cast<T*>(self);
        auto value = static_cast<P>(std::get<Stored<P>>(a));
        if constexpr (std::is_void_v<R>) (t->*method)(value);
        else finish(*t, (t->*method)(value));
      };
    } else {
      o.call = [method](void* self, const Arg&) {
        T* t = static_cast<T*>(self);
        if constexpr (std::is_void_v<R>) (t->*method)();
        else finish(*t, (t->*method)());
      };
    }
    if (ops_) ops_->push_back(std::move(o));
    return *this;
  }

  /// Brings in the fields and operations a base class declares.
  template <class B>
  Reflect& inherit() {
    std::vector<FieldInfo> baseFields;
    std::vector<OpInfo> baseOps;
    Reflect<B> sub(baseFields, &baseOps);
    B::reflect(sub);
    for (auto& f : baseFields) {
      FieldInfo w{f.name, nullptr, nullptr, f.range, nullptr, nullptr, f.state};
      w.read = [r = f.read](void* self, const ContentValue& j, LoadContext& ctx) {
        return r(static_cast<B*>(static_cast<T*>(self)), j, ctx);
      };
      if (f.within)
        w.within = [r = f.within](const void* self, const FieldRange& range) {
          return r(static_cast<const B*>(static_cast<const T*>(self)), range);
        };
      if (f.texts)
        w.texts = [r = f.texts](const void* self) { return r(static_cast<const B*>(static_cast<const T*>(self))); };
      if (f.remap)
        w.remap = [r = f.remap](void* self, const Remap& m) { r(static_cast<B*>(static_cast<T*>(self)), m); };
      fields_.push_back(std::move(w));
    }
    if (ops_)
      for (auto& o : baseOps) {
        OpInfo w{o.name, o.arg, nullptr};
        w.call = [c = o.call](void* self, const Arg& a) { c(static_cast<B*>(static_cast<T*>(self)), a); };
        ops_->push_back(std::move(w));
      }
    return *this;
  }

 private:
  template <class P>
  using Stored = std::conditional_t<std::is_same_v<P, bool>, bool,
                                    std::conditional_t<std::is_integral_v<P>, int,
                                                       std::conditional_t<std::is_floating_point_v<P>, float, P>>>;
  template <class P>
  static constexpr ArgKind kindOf() {
    if constexpr (std::is_same_v<P, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<P>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<P>) return ArgKind::Float;
    else {
      static_assert(std::is_same_v<P, std::string>, "operation arguments are int, float, bool or string");
      return ArgKind::String;
    }
  }
  template <class X>
  static void finish(T& self, X&& result) {
    if constexpr (std::is_same_v<std::decay_t<X>, Task>) self.StartCoroutine(std::move(result));
  }
  static void finish(T&) {}

  std::vector<FieldInfo>& fields_;
  std::vector<OpInfo>* ops_;
};

/// The class a Reflect<T>& declares (what SKY_FIELD takes the member of).
template <class R>
using ReflectedClass = typename std::remove_reference_t<R>::Class;

template <class R>
const std::vector<FieldInfo>& recordFields() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    Reflect<R> r(f);
    R::reflect(r);
    return f;
  }();
  return fields;
}

// ---- The registry ----------------------------------------------------------------------------

class TypeRegistry {
 public:
  /// Registers a component class under its content name. Registering it again under the same
  /// name keeps the first registration, so overlapping fixtures and wiring can both add a type.
  template <class T>
  TypeInfo& add(std::string name) {
    if (const TypeInfo* known = find(std::type_index(typeid(T))); known && known->name == name)
      return *const_cast<TypeInfo*>(known);
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    if constexpr (requires(Reflect<T>& r) { T::reflect(r); }) {
      Reflect<T> r(info->fields, &info->ops);
      T::reflect(r);
    }
    if constexpr (std::is_default_constructible_v<T>) info->create = [] { return std::make_unique<T>(); };
    if constexpr (std::is_copy_constructible_v<T>)
      info->clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
    info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
    return insert(std::move(info));
  }
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  template <class T>
  const TypeInfo* find() const {
    return find(std::type_index(typeid(T)));
  }
  std::vector<const TypeInfo*> all() const;

 private:
  TypeInfo& insert(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace sky

#include "platform/core/game_object.h"

namespace sky {
template <class C>
bool FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>::read(const ContentValue& j, Ref<C>& v,
                                                                                 LoadContext& ctx) {
  return readObjectRef(j, ctx, [&v, &ctx](GameObject* g) {
    if (!g) return v.reset(), true;
    C* c = g->getComponent<C>();
    if (!c) return ctx.fail("object \"" + g->path() + "\" has no component of the referenced type");
    v.reset(c);
    return true;
  });
}
}  // namespace sky
