/*
 * Answers the online save's questions to the map by walking over its Level objects; without a
 * world the highest level is 1 and Reset does nothing.
 */
#include "services/backend/level_map_link.h"

#include <algorithm>

#include "engine/world.h"
#include "ui/level_button.h"

namespace bg::LevelMapLink {

int LastestReachedLevel() {
  int last = 1;
  if (World* w = World::Current())
    for (Level* l : w->FindObjectsOfType<Level>(true))
      if (!l->IsLocked()) last = std::max(last, l->number);
  return last;
}

void Reset() {
  if (World* w = World::Current())
    for (Level* l : w->FindObjectsOfType<Level>(true)) l->Refresh();
}

}  // namespace bg::LevelMapLink
