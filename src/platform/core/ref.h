// SPDX-License-Identifier: MIT
#pragma once
// Weak references to scene objects and components.
//
// Every object carries a shared lifetime token. A Ref keeps the token, not the
// object, so once the object is destroyed every Ref to it reads as null. That
// makes "if the target still exists" a plain null test and turns a late call
// (an ad callback after its scene is gone) into a skipped call, not a crash.
#include <memory>

namespace sky {

/// Shared flag that outlives the object it describes.
struct Lifetime {
  bool alive = true;
};

/// Base of everything a Ref can point at.
class Object {
 public:
  Object() : life_(std::make_shared<Lifetime>()) {}
  /// A copy is a new object with a lifetime of its own.
  Object(const Object&) : life_(std::make_shared<Lifetime>()) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { life_->alive = false; }

  /// True until the object is destroyed (or scheduled for destruction at frame end).
  bool alive() const { return life_->alive; }
  /// The shared flag Refs hold (named so no component field can hide it).
  const std::shared_ptr<Lifetime>& lifetimeToken() const { return life_; }

 protected:
  /// Marks the object dead at once; memory is released later by its owner.
  void markDead() { life_->alive = false; }

 private:
  std::shared_ptr<Lifetime> life_;
};

/// A reference that becomes null when its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.rawPtr()), life_(other.token()) {}

  void reset(T* target = nullptr) {
    ptr_ = target;
    life_ = target ? target->lifetimeToken() : nullptr;
  }
  /// The target, or nullptr once it is destroyed or when none was set.
  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  T* rawPtr() const { return ptr_; }
  const std::shared_ptr<Lifetime>& token() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Lifetime> life_;
};

}  // namespace sky
