#pragma once
// One level's spot on the map: its number, whether it may be played, the stars won there and its
// point on the character's road. It shows its state (stone, lock, number, stars) and answers
// touches while the map takes them.
#include <array>
#include <string>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "progress/map_pointer.h"

namespace bg {

class GameObject;
class SpriteRenderer;

enum class StarsType : int { Separated = 0, Solid = 1 };

// A locked stone or sign answers a tap: it shakes from side to side while its lock rattles.
Routine ShakeLocked(Ref<GameObject> target);

class MapLevel : public Component, public MapTouchable {
 public:
  int Number = 0;
  bool IsLocked = true;
  int StarsCount = 0;
  Ref<GameObject> PathPivot;  // the point of the road at this level
  // A scene opened when the character arrives here; empty: none.
  std::string SceneName;
  float OverScale = 1.05f;
  float ClickScale = 0.95f;

  // ---- how it shows its state (set by the scene)
  Ref<SpriteRenderer> stone;
  SpritePtr lockedSprite, openSprite, completedSprite;
  Ref<GameObject> lock;            // shown while locked
  Ref<GameObject> number;          // the number label, shown while open
  Ref<GameObject> separateStars;   // holds "Star1".."Star3"
  Ref<SpriteRenderer> solidStars;  // one picture for all the stars won
  std::array<SpritePtr, 3> solidStarSprites;

  void Awake() override;
  // Takes the level's state and shows it.
  void UpdateState(int starsCount, bool isLocked);
  // Shows the stars the way the map asks for (on or off, separate or in one picture).
  void ShowStars();
  Vector3 restingScale() const { return restingScale_; }

  void OnMouseEnter() override;
  void OnMouseDown() override;
  void OnMouseExit() override;
  void OnMouseUpAsButton() override;

 private:
  void ScaleTo(float k);
  Vector3 restingScale_{1, 1, 1};
};

}  // namespace bg
