#pragma once
// The goal panels of a level: the collect panel with its two slots "Ingr1" and "Ingr2", the jelly
// panel and the score panel. The level screen and the goal banner before a level each have a set
// of their own, and both show the level's goal on it the same way.
namespace bg {

class GameObject;
class LevelManager;

struct GoalPanels {
  GameObject* ingr = nullptr;
  GameObject* blocks = nullptr;
  GameObject* score = nullptr;
  // Where "Ingr1" and "Ingr2" stand while both show; a slot left on its own moves to the middle.
  float ingr1X = 0, ingr2X = 0;
};

// Shows the panel of the controller's goal with its slots' pictures, after merging two slots
// that ask for the same thing.
void InitTargets(LevelManager& lm, const GoalPanels& panels);

// Merges the two goal slots of the level controller when both ask for the same colour (collect
// levels) or the same ingredient (ingredient levels): the first slot takes both counts.
void MergeEqualGoalSlots(LevelManager& lm);

}  // namespace bg
