#include "app/common/scenario_dump.h"

#include "app/common/board_notation.h"
#include "app/common/game_session.h"
#include "game/level/level_manager.h"

namespace bg {

nlohmann::json ScenarioDumper::Dump(const LogCapture& log) {
  using nlohmann::json;
  LevelManager* lm = game_.level();
  json j;
  j["time"] = game_.world().time.time - start_;
  j["state"] = lm ? ToString(lm->gameStatus()) : "none";
  j["score"] = LevelManager::Score;
  j["limit"] = lm ? lm->Limit : 0;
  j["moveID"] = lm ? lm->moveID : 0;
  j["stars"] = lm ? lm->stars : 0;
  j["TargetBlocks"] = lm ? lm->TargetBlocks() : 0;
  j["ingrCountTarget"] = lm ? json::array({lm->ingrCountTarget[0], lm->ingrCountTarget[1]}) : json::array({0, 0});
  j["DragBlocked"] = lm ? lm->DragBlocked() : false;
  j["squares"] = lm ? DescribeSquares(*lm) : std::vector<std::string>{};
  j["pieces"] = lm ? DescribeBoard(*lm) : std::vector<std::string>{};
  j["sounds"] = game_.audio().TakeSounds();
  json lines = json::array();
  for (; logSeen_ < log.lines().size(); ++logSeen_) lines.push_back(log.lines()[logSeen_].text);
  j["log"] = lines;
  return j;
}

}  // namespace bg
