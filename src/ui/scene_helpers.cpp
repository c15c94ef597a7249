#include "ui/scene_helpers.h"

#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"

namespace bg {

void Rotator::Update() { transform().Rotate(speed); }

namespace TransformEx {
Transform& Clear(Transform& transform) {
  // A copy: destroying may reach back into the list of children.
  const std::vector<GameObject*> children = transform.gameObject()->children();
  for (GameObject* child : children) Destroy(child);
  return transform;
}
}  // namespace TransformEx

}  // namespace bg
