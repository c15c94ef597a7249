/*
 * Gathers the state of a running game into one JSON object per dump. Helpers in the unnamed
 * namespace each read one area from singletons, static fields or the world, and Dump joins their
 * values with the level's own figures. Much of this may be absent, on the map for example, so
 * absent objects give zeros, "none", empty lists or null rather than missing keys. Sounds, log
 * lines and analytics events are used up by a dump and do not come again in the next. At a
 * restart, Leave has to run while the old game still exists, and Join once the new one does.
 */
#include "app/common/scenario_dump.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/common/board_notation.h"
#include "app/common/crosspromo_dump.h"
#include "app/common/game_session.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "platform/analytics.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "platform/prefs_store.h"
#include "progress/init_script.h"
#include "progress/levels_map.h"
#include "progress/lifes_add_counter.h"
#include "progress/map_sign.h"
#include "services/ads/admob_interstitial.h"
#include "services/ads/admob_reward_video.h"
#include "services/ads/admob_wrapper.h"
#include "services/ads/house_ads.h"
#include "services/ads/manager_advertising.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/game_data_manager.h"
#include "services/backend/network_manager.h"
#include "ui/animation_manager.h"
#include "ui/level_button.h"
#include "ui/mini_map.h"

namespace bg {
namespace {

// Every shown window and banner: the global layer's first, then the level screen's.
std::vector<std::string> VisiblePopups() {
  std::vector<std::string> names;
  // The layers are walked in this fixed order, so the order of the names is stable; a layer that
  // is not found adds nothing.
  for (const char* layer : {"CanvasGlobal", "Canvas"})
    if (GameObject* l = FindObject(layer))
      for (AnimationManager* popup : l->GetComponentsInChildren<AnimationManager>())
        names.push_back(popup->gameObject()->name);
  return names;
}

nlohmann::ordered_json BoostCounts() {
  nlohmann::ordered_json boosts = nlohmann::ordered_json::object();
  // None serves as the end mark: values from 0 up to just before it are listed, so a boost
  // declared ahead of None joins the dump by itself, and one declared after it would not.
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
    // Reading by the stored type keeps whole numbers, fractions and text apart in the JSON. A key
    // without a type is left out.
    switch (store.TypeOf(key)) {
      case PreferencesStore::ValueType::Int: prefs[key] = store.GetInt(key); break;
      case PreferencesStore::ValueType::Float: prefs[key] = store.GetFloat(key); break;
      case PreferencesStore::ValueType::String: prefs[key] = store.GetString(key); break;
      case PreferencesStore::ValueType::None: break;
    }
  }
  return prefs;
}

// Whether each group's sign is lit, in the order of the groups.
nlohmann::ordered_json MapGroups() {
  std::vector<const MapSign*> signs;
  if (const LevelsMap* map = LevelsMap::_instance)
    for (const Ref<MapSign>& b : map->mapButtons)
      if (b) signs.push_back(b.get());
  // The array holds bare flags, so position is the only link to a group: signs numbered 3, 1, 2
  // come out as 1, 2, 3. The stable sort keeps equal numbers in the map's order. Empty references
  // were dropped above because the comparison dereferences both sides.
  std::stable_sort(signs.begin(), signs.end(),
                   [](const MapSign* a, const MapSign* b) { return a->Number < b->Number; });
  nlohmann::ordered_json lit = nlohmann::ordered_json::array();
  for (const MapSign* b : signs) lit.push_back(b->interactable);
  return lit;
}

// What the open mini-map shows: its group and each level's button; null while it is closed.
nlohmann::ordered_json MiniMapShown() {
  const MiniMap* mini = MiniMap::Instance;
  if (!mini || !mini->shown()) return nullptr;
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const Ref<LevelButton>& b : mini->LevelButtons) {
    if (!b) continue;
    // The goal as its picture tells it: the clock for a timed level; none for a level without a file.
    const bool shown = b->TargetImage && b->TargetImage->gameObject()->activeSelf();
    // The picture's visibility is tested first: a timed level whose picture is hidden gives "",
    // and with the picture showing it gives "TIME" whatever its tar holds.
    const std::string goal = !shown ? "" : b->limitType == LIMIT::TIME ? "TIME" : ToString(b->tar);
    levels.push_back(
        {{"number", b->number}, {"stars", b->stars}, {"locked", b->Locked && b->Locked->activeSelf()}, {"goal", goal}});
  }
  return {{"group", MiniMap::LaspOpenNumber}, {"levels", levels}};
}

// The friends the last download brought, with the level each has reached (the player's own entry
// left out).
nlohmann::ordered_json Friends() {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& f : FacebookManager::Friends) {
    if (NetworkManager::IsYou(f->FacebookID)) continue;
    list.push_back({{"id", f->FacebookID}, {"level", f->level}});
  }
  return list;
}

// What the ads are doing: the full-screen ad showing, what is loaded, the show counters, the
// offer popup, the sequences under way and the banners on the screen.
nlohmann::ordered_json Ads() {
  using AdMobWrapper::AdMobInterstitial;
  using nlohmann::ordered_json;
  ordered_json j;
  j["enabled"] = AdMobWrapper::AdMobWrapper::Enabled();
  // A cast of the address yields null, not an exception, when another kind of network is current;
  // that case is reported as "other".
  const auto* house = dynamic_cast<const HouseAdNetwork*>(&AdNetwork::Current());
  j["network"] = house ? ToString(house->mode) : "other";
  if (const HouseAdView* shown = ShowingHouseAd()) {
    const bool video = shown->kind == HouseAdView::Kind::RewardedVideo;
    ordered_json ad = {{"kind", video ? "video" : "interstitial"}};
    // The last shown slot is kept for interstitials only, so a video reports 0 instead of a slot
    // left over from an earlier interstitial.
    ad["slot"] = video ? 0 : AdMobInterstitial::lastShownSlot;
    // Rounded up to whole seconds: 4.2 left reads 5, and 0 appears only once no time is left.
    if (video) ad["secondsLeft"] = std::ceil(shown->SecondsLeft());
    ad["closeButton"] = shown->closeButton && shown->closeButton->activeSelf();
    j["showing"] = ad;
  } else {
    j["showing"] = nullptr;
  }
  ordered_json loaded = ordered_json::array();
  // The index in this array is the slot number, so an unloaded slot is written as false and not
  // skipped.
  for (size_t i = 0; i < AdMobInterstitial::InterstitialAds.size(); ++i)
    loaded.push_back(AdMobInterstitial::SlotLoaded(static_cast<int>(i)));
  j["interstitialLoaded"] = loaded;
  j["videoLoaded"] = AdMobWrapper::AdMobRewardVideo::IsLoaded();
  j["showCounters"] = AdMobInterstitial::InterstitialShowCounter;
  const ManagerAdvertising* manager = ManagerAdvertising::instance;
  // "none" covers both a missing manager and a manager without an offer canvas; offerShown is
  // asked only when both exist.
  j["offer"] = !manager || !manager->_canvasRewardedVideoOffer ? "none" : manager->offerShown() ? "shown" : "hidden";
  j["sequences"] = manager ? manager->sequencesRunning() : 0;
  ordered_json banners = ordered_json::array();
  if (World* w = World::Current())
    for (const GameObject* g : w->FindGameObjectsWithTag("HouseBanner")) {
      const GameObject* b = g->Find("Banner");
      const RectTransform* r = b ? b->GetComponent<RectTransform>() : nullptr;
      // A tagged object counts only if it has a "Banner" child with a RectTransform and is itself
      // active along with its parents.
      if (!r || !g->activeInHierarchy()) continue;
      // The position is local, so x and y are relative to the banner's parent.
      const Vector3 at = b->transform().localPosition;
      banners.push_back({{"width", r->size.x}, {"height", r->size.y}, {"x", at.x}, {"y", at.y}});
    }
  j["banners"] = banners;
  return j;
}

}  // namespace

// If the first game ran 12.5 seconds and the next one joined when its clock read 3, then at 5 on
// that clock the run time is 12.5 + 5 - 3 = 14.5.
double ScenarioDumper::RunTime() const { return earlier_ + game_->world().time.unscaledTime - start_; }

// earlier_ is assigned, not added to, because RunTime already includes it. Until Join sets a new
// start, RunTime would count the leaving game's time twice, so no dump belongs between the two
// calls.
void ScenarioDumper::Leave() {
  earlier_ = RunTime();
  // Appending keeps the order when several restarts happen between two dumps.
  for (auto& sound : game_->audio().TakeSounds()) heldSounds_.push_back(std::move(sound));
}

// Whatever the new world's clock reads now becomes the zero point for its share of the run time.
// The log position and the held sounds stay as they are.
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
  j["limit"] = lm ? lm->level.Limit : 0;
  j["moveID"] = lm ? lm->resolution.moveID : 0;
  j["stars"] = lm ? lm->goals.stars : 0;
  j["TargetBlocks"] = lm ? lm->level.TargetBlocks() : 0;
  j["ingrCountTarget"] = lm ? ordered_json::array({lm->level.ingrCountTarget[0], lm->level.ingrCountTarget[1]})
                            : ordered_json::array({0, 0});
  j["DragBlocked"] = lm ? lm->DragBlocked() : false;
  j["squares"] = lm ? DescribeSquares(*lm) : std::vector<std::string>{};
  j["pieces"] = lm ? DescribeBoard(*lm) : std::vector<std::string>{};
  // Held sounds come from games before a restart, so they go ahead of the current game's. A
  // moved-from vector has no promised content, hence the clear.
  std::vector<std::string> sounds = std::move(heldSounds_);
  heldSounds_.clear();
  for (auto& sound : game_->audio().TakeSounds()) sounds.push_back(std::move(sound));
  j["sounds"] = sounds;
  ordered_json lines = ordered_json::array();
  // logSeen_ is an index into the capture, so each dump must be given the same, only growing log:
  // after a dump at 10 lines, one at 13 prints the last three.
  for (; logSeen_ < log.lines().size(); ++logSeen_) lines.push_back(log.lines()[logSeen_].text);
  j["log"] = lines;
  // Without a level the number is 0, and the best score and stars below are then looked up under
  // the keys for level 0.
  const int level = lm ? lm->flow.currentLevel : 0;
  j["level"] = level;
  j["target"] = lm ? ToString(lm->level.target) : "none";
  j["limitType"] = lm ? ToString(lm->level.limitType) : "none";
  j["bestScore"] = PlayerPrefs::GetInt(PrefKeys::BestScore(level), 0);
  j["storedStars"] = PlayerPrefs::GetInt(PrefKeys::LevelStars(level), 0);
  j["popups"] = VisiblePopups();
  j["scene"] = game_->world().activeSceneName();
  j["lives"] = InitScript::Lifes;
  j["gems"] = InitScript::Gems;
  j["boosts"] = BoostCounts();
  j["RestLifeTimer"] = InitScript::RestLifeTimer;
  j["lifeLabel"] = LifeLabel(game_->world());
  j["mapGroups"] = MapGroups();
  const LevelsMap* map = LevelsMap::_instance;
  j["character"] = map && map->CharacterLevel ? map->CharacterLevel->Number : 0;
  j["miniMap"] = MiniMapShown();
  j["loggedIn"] = NetworkManager::THIS && NetworkManager::THIS->IsLoggedIn();
  // Asked once, so that both hashes belong to the very account printed beside them.
  const std::string account = GameDataManager::FacebookId();
  j["FacebookId"] = account;
  j["UserSaveHash"] = GameDataManager::GetUserSaveHash(account);
  j["UserProgressHash"] = GameDataManager::GetUserProgressHash(account);
  j["friends"] = Friends();
  j["prefs"] = EveryPreference();
  ordered_json events = ordered_json::array();
  for (const AnalyticsEventRecord& e : analytics_->TakeNew())
    events.push_back({{"event", e.name}, {"params", ParamsJson(e.params)}});
  j["analytics"] = events;
  j["crosspromo"] = CrosspromoDump();
  j["ads"] = Ads();
  return j;
}

}  // namespace bg
