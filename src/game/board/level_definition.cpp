/*
 * Fetches a level's text by number and parses it into this object's fields, leaving the message of
 * a failure in lastParseError and in the log.
 */
#include "game/board/level_definition.h"

#include "engine/log.h"
#include "engine/resources.h"

namespace bg {

bool LevelDefinition::ProcessGameDataFromString(const std::string& mapText) {
  // The callback goes through the virtual OnBoardResized, so a derived class can react while the
  // parse is still under way.
  lastParseError = ParseLevelText(mapText, *this, [this] { OnBoardResized(); });
  if (lastParseError.empty()) return true;
  Debug::LogError(lastParseError);
  return false;
}

bool LevelDefinition::LoadDataFromLocal(int level) {
  const std::string path = "Levels/" + std::to_string(level);
  auto text = Resources::LoadText(path);
  if (!text) text = Resources::LoadText(path);
  if (!text) {
    lastParseError = "Level file " + path + " not found";
    Debug::LogError(lastParseError);
    return false;
  }
  return ProcessGameDataFromString(*text);
}

}  // namespace bg
