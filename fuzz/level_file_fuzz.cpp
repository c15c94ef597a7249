// libFuzzer target for the level file reader: any text must parse or be refused with a line, as
// the game reads it while preparing a level (goals cleared first, jelly counted afterwards), and
// what it read must stay within the board it describes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "game/board/level_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (bg::Debug::SetEcho(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  bg::LevelDefinition level;
  level.ClearGoals();
  level.ProcessGameDataFromString(text);
  level.CountTargetBlocks();
  if (level.maxCols < 1 || level.maxRows < 1 || level.maxCols > bg::LevelDefinition::kMaxBoardSide ||
      level.maxRows > bg::LevelDefinition::kMaxBoardSide ||
      level.levelSquaresFile.size() != static_cast<size_t>(level.maxCols) * static_cast<size_t>(level.maxRows))
    std::abort();
  return 0;
}
