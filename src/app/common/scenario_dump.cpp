#include "app/common/scenario_dump.h"

#include <string>
#include <vector>

#include "app/common/board_notation.h"
#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "engine/ui.h"
#include "platform/player_prefs.h"
#include "platform/prefs_store.h"
#include "progress/init_script.h"
#include "progress/lifes_add_counter.h"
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

nlohmann::ordered_json BoostCounts() {
  nlohmann::ordered_json boosts = nlohmann::ordered_json::object();
  for (int b = 0; b < static_cast<int>(BoostType::None); ++b) {
    const BoostType type = static_cast<BoostType>(b);
    boosts[ToString(type)] = InitScript::BoostCount(type);
  }
  return boosts;
}

// What the lives countdown label says ("" when the scene has none).
std::string LifeLabel(const World& world) {
  const LIFESAddCounter* counter = world.FindObjectOfType<LIFESAddCounter>(true);
  return counter && counter->text ? counter->text->text : "";
}

nlohmann::ordered_json EveryPreference() {
  nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
  const PreferencesStore& store = *PlayerPrefs::Store();
  for (const std::string& key : store.Keys()) {
    switch (store.TypeOf(key)) {
      case PreferencesStore::ValueType::Int: prefs[key] = store.GetInt(key); break;
      case PreferencesStore::ValueType::Float: prefs[key] = store.GetFloat(key); break;
      case PreferencesStore::ValueType::String: prefs[key] = store.GetString(key); break;
      case PreferencesStore::ValueType::None: break;
    }
  }
  return prefs;
}

}  // namespace

double ScenarioDumper::RunTime() const { return earlier_ + game_->world().time.unscaledTime - start_; }

void ScenarioDumper::Leave() {
  earlier_ = RunTime();
  for (auto& sound : game_->audio().TakeSounds()) heldSounds_.push_back(std::move(sound));
}

void ScenarioDumper::Join(HeadlessGame& game) {
  game_ = &game;
  start_ = game.world().time.unscaledTime;
}

nlohmann::ordered_json ScenarioDumper::Dump(const LogCapture& log) {
  using nlohmann::ordered_json;
  LevelManager* lm = game_->level();
  ordered_json j;
  j["time"] = RunTime();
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
  std::vector<std::string> sounds = std::move(heldSounds_);
  heldSounds_.clear();
  for (auto& sound : game_->audio().TakeSounds()) sounds.push_back(std::move(sound));
  j["sounds"] = sounds;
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
  j["scene"] = game_->world().activeSceneName();
  j["lives"] = InitScript::Lifes;
  j["gems"] = InitScript::Gems;
  j["boosts"] = BoostCounts();
  j["RestLifeTimer"] = InitScript::RestLifeTimer;
  j["lifeLabel"] = LifeLabel(game_->world());
  j["prefs"] = EveryPreference();
  return j;
}

}  // namespace bg
