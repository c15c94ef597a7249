#pragma once
// The class records of the game's serialised records, as the .NET formatter writes them.
#include "platform/nrbf/graph.h"

namespace bg::nrbf {

extern const ClassShape kUserSave;            // GameBackend.UserSave
extern const ClassShape kLevelData;           // GameBackend.LevelData (a struct)
extern const ClassShape kLevelDataList;       // List<GameBackend.LevelData>
extern const ClassShape kUserProgress;        // GameBackend.UserProgress
extern const ClassShape kAdMobData;           // AdMobWrapper.AdMobData with string[] id lists
extern const ClassShape kStringList;          // List<string>
extern const ClassShape kAdMobDataWithLists;  // AdMobWrapper.AdMobData with List<string> id lists

}  // namespace bg::nrbf
