#pragma once
// A level as read from its text file (the parse itself is the core's, `level_file.h`), loaded from
// the packed resources with its errors logged. The level controller inherits these fields, so they
// keep the names the rest of the game uses.
#include <string>

#include "game/core/level_file.h"

namespace bg {

class LevelDefinition : public LevelFile {
 public:
  LevelDefinition() = default;
  virtual ~LevelDefinition() = default;
  LevelDefinition(const LevelDefinition&) = default;
  LevelDefinition& operator=(const LevelDefinition&) = default;

  // The error of the last parse or load, empty after a clean one.
  std::string lastParseError;

  // Parses a whole level text into the fields. Fields the text does not mention keep their values.
  // On a malformed line: logs one error naming the line, keeps what earlier lines set, reads no
  // further and returns false.
  bool ProcessGameDataFromString(const std::string& mapText);

  // Reads resource "Levels/<level>" and parses it. A missing resource is logged and changes nothing.
  bool LoadDataFromLocal(int level);

 protected:
  // Called right after a SIZE line replaced levelSquaresFile; the controller rebuilds its own
  // board array here.
  virtual void OnBoardResized() {}
};

}  // namespace bg
