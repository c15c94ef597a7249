/*
 * Keeps the object tree and each object's cached activeInHierarchy_ in step, and tells the world
 * about activations, new components and tag changes. SetActive and SetParent compare the cached
 * flag with a fresh walk up the parents, and PropagateActive carries a difference down the
 * subtree.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"

namespace bg {

GameObject::GameObject(World* world, std::string n) : name(std::move(n)), world_(world), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::ComputeActiveInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->active_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active || destroyed_) return;
  const bool was = activeInHierarchy_;
  active_ = active;
  // Switching on a child of an inactive parent leaves both was and now false, so nothing is
  // propagated until the parent comes on.
  const bool now = ComputeActiveInHierarchy();
  if (was != now) PropagateActive(now);
}

void GameObject::PropagateActive(bool nowActive) {
  activeInHierarchy_ = nowActive;
  // Children whose own flag is off stay inactive whatever the parent does.
  if (nowActive) {
    world_->OnActivated(this);
  } else {
    world_->OnDeactivated(this);
  }
  // Indexed with a fresh size() on each pass, so a child appended during the recursion cannot
  // invalidate an iterator.
  for (size_t i = 0; i < children_.size(); ++i) {
    GameObject* ch = children_[i];
    if (ch->active_ && !ch->destroyed_) ch->PropagateActive(nowActive);
  }
}

void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
  if (p == parent_ || p == this) return;
  if (p && p->IsChildOf(this)) {
    Debug::LogError("SetParent: cannot attach " + name + " under its own descendant");
    return;
  }
  // Read while the old parent is still linked, because the world place depends on the parent
  // chain.
  Vector3 worldPos = transform_.position();
  float worldRot = transform_.rotation();
  const bool was = activeInHierarchy_;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
  }
  const bool now = ComputeActiveInHierarchy();
  if (was != now) PropagateActive(now);
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    // For "Image/Boost1" slash is 5, so part is "Image" and "Boost1" remains for the next pass. An
    // empty path returns this object.
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* ch : cur->children_)
      if (!ch->destroyed_ && ch->name == part) {
        next = ch;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* g = parent_; g; g = g->parent_)
    if (g == ancestor) return true;
  return false;
}

void GameObject::Attach(Component* c) {
  // Failed lookups are cached as null too, so an old entry would hide the new component.
  found_.clear();
  world_->Attach(c);
}

ObjectTag& ObjectTag::operator=(std::string_view tag) {
  if (value_ == tag) return *this;
  std::string before = std::move(value_);
  value_ = std::string(tag);
  // Called after value_ has changed, so the old tag has to be passed along.
  owner_->world()->OnTagChanged(owner_, before);
  return *this;
}

}  // namespace bg
