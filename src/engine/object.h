#pragma once
// Base of everything that lives in the scene, and the generation-checked handles that refer to it.
// A handle turns null once its object is gone, so "does the piece still exist" is `if (ref)`.
// Hold handles, never raw pointers, across a wait.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace bg {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t handleIndex() const { return index_; }
  uint32_t handleGeneration() const { return generation_; }

  // Looks an object up by handle; null when it no longer exists. Inline: the game resolves
  // handles hundreds of times a frame.
  static Object* Resolve(uint32_t index, uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.ptr : nullptr;
  }
  static size_t LiveCount() { return live_; }

 private:
  struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
  };
  // Slot 0 is never handed out, so a handle of index 0 is always null.
  static inline std::vector<Slot> slots_;
  static inline std::vector<uint32_t> free_;
  static inline size_t live_ = 0;

  uint32_t index_;
  uint32_t generation_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit on purpose, like assigning an object reference
    if (p) {
      index_ = p->handleIndex();
      generation_ = p->handleGeneration();
    }
  }
  template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const {
    if (!generation_) return nullptr;
    return static_cast<T*>(Object::Resolve(index_, generation_));
  }
  T* operator->() const;
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }  // NOLINT

  // Two handles are equal when they name the same object (dead handles compare by identity).
  bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  // A template, so comparing with a plain pointer is an exact match and never ambiguous with the
  // built-in pointer comparison through the conversion above.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, const T*>>>
  bool operator==(U* p) const {
    return get() == p;
  }
  void reset() { index_ = generation_ = 0; }
  uint64_t key() const { return (static_cast<uint64_t>(generation_) << 32) | index_; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0 = never set
};

[[noreturn]] void DeadHandle(const char* what);

template <typename T>
T* Ref<T>::operator->() const {
  T* p = get();
  if (!p) DeadHandle(typeid(T).name());
  return p;
}

}  // namespace bg

template <typename T>
struct std::hash<bg::Ref<T>> {
  size_t operator()(const bg::Ref<T>& r) const noexcept { return std::hash<uint64_t>()(r.key()); }
};
