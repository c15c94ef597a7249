#pragma once
// A scene object: name, tag, active flag, parent and children, transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace bg {

class World;

// What an animation adds on top of the transform and renderer, so the game's own values stay intact.
struct AnimOverlay {
  Vector3 offset{};
  Vector2 scale{1, 1};
  float rotation = 0;
  Color tint{1, 1, 1, 1};
  SpritePtr sprite;  // replaces the renderer's sprite while set
  bool identity() const {
    return offset == Vector3{} && scale == Vector2{1, 1} && rotation == 0 && tint == Color{1, 1, 1, 1} && !sprite;
  }
};

// An object's tag. The world keeps the objects of each tag in a list of their own, so a lookup by
// tag never walks the scene; assigning a tag keeps that list up to date.
class ObjectTag {
 public:
  explicit ObjectTag(GameObject* owner) : owner_(owner) {}
  ObjectTag(const ObjectTag&) = delete;
  ObjectTag& operator=(const ObjectTag&) = delete;
  ObjectTag& operator=(std::string_view tag);
  const std::string& str() const { return value_; }
  operator const std::string&() const { return value_; }  // NOLINT: reads like the string it is
  bool operator==(std::string_view other) const { return value_ == other; }

 private:
  GameObject* owner_;
  std::string value_ = "Untagged";
};

class GameObject final : public Object {
 public:
  GameObject(World* world, std::string name);
  ~GameObject() override;

  std::string name;
  ObjectTag tag{this};
  AnimOverlay anim;

  World* world() const { return world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Attaches to a new parent (null: the scene root). With worldPositionStays the object keeps its
  // place on screen; otherwise its local values are kept.
  void SetParent(GameObject* parent, bool worldPositionStays = false);
  // A child by name, or by path of names ("Image/Boost1"); null when absent.
  GameObject* Find(std::string_view path) const;
  bool IsChildOf(const GameObject* ancestor) const;
  bool destroyed() const { return destroyed_; }
  uint64_t creationSeq() const { return seq_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Component;
  void Attach(Component* c);
  void PropagateActive(bool nowActive);
  bool ComputeActiveInHierarchy() const;

  // Components found by type, so the lookups the game makes every frame cost a short scan of
  // this list; emptied whenever a component comes or goes.
  template <typename T>
  static constexpr char kTypeKey = 0;
  mutable std::vector<std::pair<const void*, void*>> found_;

  World* world_;
  uint64_t seq_ = 0;  // creation order in the world
  Transform transform_;
  bool active_ = true;
  bool activeInHierarchy_ = true;  // kept up to date by SetActive and SetParent
  bool destroyed_ = false;         // destruction requested
  bool dontDestroyOnLoad_ = false;
  size_t worldIndex_ = 0;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  Attach(raw);
  return raw;
}

template <typename T>
T* GameObject::GetComponent() const {
  const void* key = &kTypeKey<T>;
  for (const auto& [k, v] : found_)
    if (k == key) return static_cast<T*>(v);
  T* found = nullptr;
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        break;
      }
  found_.emplace_back(key, static_cast<void*>(found));
  return found;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (GameObject* ch : children_)
    if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (GameObject* ch : children_) {
    auto sub = ch->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (auto* t = g->GetComponent<T>()) return t;
  return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace bg
