/*
 * Passes the level controller and this banner's own panels to the shared goal routine whenever the
 * banner is enabled.
 */
#include "ui/preplay.h"

#include "engine/game_object.h"
#include "game/level/goal_panels.h"
#include "game/level/level_manager.h"

namespace bg {
namespace {

GameObject* ChildOr(const Ref<GameObject>& set, const Component& owner, const char* name) {
  if (set) return set.get();
  return owner.gameObject()->Find(name);
}

}  // namespace

void PrePlay::OnEnable() {
  if (LevelManager::THIS) InitTargets();
}

void PrePlay::InitTargets() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  // The bg:: is needed: inside the class the plain name would find this member, which takes no
  // arguments.
  bg::InitTargets(*lm, {ChildOr(ingrObject, *this, "ingrObject"), ChildOr(blocksObject, *this, "blocksObject"),
                        ChildOr(scoreTargetObject, *this, "scoreTargetObject"), kIngr1X, kIngr2X});
}

}  // namespace bg
