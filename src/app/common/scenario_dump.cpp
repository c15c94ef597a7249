#include "app/common/scenario_dump.h"

#include <string>
#include <vector>

#include "app/common/board_notation.h"
#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "platform/player_prefs.h"
#include "progress/init_script.h"
#include "ui/animation_manager.h"

namespace bg {
namespace {

// Every shown window and banner: the global layer's first, then the level screen's.
std::vector<std::string> VisiblePopups() {
  std::vector<std::string> names;
  for (const char* layer : {"CanvasGlobal", "Canvas"})
    if (GameObject* l = FindObject(layer))
      for (AnimationManager* popup : l->GetComponentsInChildren<AnimationManager>()) names.push_back(popup->gameObject()->name);
  return names;
}

}  // namespace

nlohmann::ordered_json ScenarioDumper::Dump(const LogCapture& log) {
  using nlohmann::ordered_json;
  LevelManager* lm = game_.level();
  ordered_json j;
  j["time"] = game_.world().time.unscaledTime - start_;
  j["state"] = lm ? ToString(lm->gameStatus()) : "none";
  j["score"] = LevelManager::Score;
  j["limit"] = lm ? lm->Limit : 0;
  j["moveID"] = lm ? lm->moveID : 0;
  j["stars"] = lm ? lm->stars : 0;
  j["TargetBlocks"] = lm ? lm->TargetBlocks() : 0;
  j["ingrCountTarget"] = lm ? ordered_json::array({lm->ingrCountTarget[0], lm->ingrCountTarget[1]}) : ordered_json::array({0, 0});
  j["DragBlocked"] = lm ? lm->DragBlocked() : false;
  j["squares"] = lm ? DescribeSquares(*lm) : std::vector<std::string>{};
  j["pieces"] = lm ? DescribeBoard(*lm) : std::vector<std::string>{};
  j["sounds"] = game_.audio().TakeSounds();
  ordered_json lines = ordered_json::array();
  for (; logSeen_ < log.lines().size(); ++logSeen_) lines.push_back(log.lines()[logSeen_].text);
  j["log"] = lines;
  const int level = lm ? lm->currentLevel : 0;
  j["level"] = level;
  j["target"] = lm ? ToString(lm->target) : "none";
  j["limitType"] = lm ? ToString(lm->limitType) : "none";
  j["bestScore"] = PlayerPrefs::GetInt("Score" + std::to_string(level), 0);
  j["storedStars"] = PlayerPrefs::GetInt(InitScript::GetLevelKey(level), 0);
  j["popups"] = VisiblePopups();
  return j;
}

}  // namespace bg
