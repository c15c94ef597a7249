#pragma once
// The interface of a level shows exactly while the game is not on the map, and opens afresh for
// every level so its labels, warnings and star bar start from the new level's values. Pieces
// still flying to the goal panel when the level is left go with it.
#include "engine/component.h"
#include "engine/object.h"

namespace bg {

class GameObject;

class LevelHudSwitch : public Component {
 public:
  Ref<GameObject> hud;
  Ref<GameObject> flights;  // the layer the collected pieces fly on

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  long QuietFrames(const QuietSpan& span) override;

 private:
  bool Wanted() const;
  void Refresh();
  void Reopen();
};

}  // namespace bg
