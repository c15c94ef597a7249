#pragma once
// The map's lives and gems counters, which open their shops in "CanvasGlobal".
#include "engine/component.h"
#include "engine/object.h"

namespace bg {

class GameObject;

// The plus on the gem counter, which says that gems are bought there: shown only while the game
// sells gems (the catalogue's switch can go off while the map stands).
class GemsPlus : public Component {
 public:
  Ref<GameObject> plus;
  void OnEnable() override { Update(); }
  void Update() override;
  long QuietFrames(const QuietSpan& span) override;
};

// Plays the click and opens "GemsShop", while gems are sold.
void OpenGemsShop();
// Plays the click and opens "LiveShop", while the player has fewer lives than the cap.
void OpenLifeShop();

}  // namespace bg
