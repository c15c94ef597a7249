#include "ui/animation_manager.h"

#include <cmath>
#include <string>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/level/level_manager.h"
#include "platform/links.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "platform/reachability.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "progress/life_shop.h"
#include "progress/shop_products.h"
#include "progress/sound_base.h"
#include "services/ads/admob_reward_video.h"
#include "services/ads/house_ads.h"
#include "services/ads/manager_advertising.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/game_data_manager.h"
#include "services/store/in_app_store.h"
#include "ui/global_buttons.h"
#include "ui/mini_map.h"

namespace bg {

namespace {

void Sound(const char* name, int index = 0) {
  if (SoundBase::Instance) SoundBase::Instance->PlayIndex(name, index);
}

// A path that does not exist is passed over, so a window may lack the part.
void SetShown(GameObject* root, const std::string& path, bool show) {
  if (GameObject* g = root->Find(path)) g->SetActive(show);
}

Text* TextAt(GameObject* root, const std::string& path) {
  GameObject* g = root->Find(path);
  return g ? g->GetComponent<Text>() : nullptr;
}

// Which gem pack (0 to 5) a pack named "Pack1".."Pack6" is; -1 for any other name.
int GemPackOf(const GameObject* pack) {
  // The length is checked first, so reading the fifth character is in range. "Pack3" gives '3' -
  // '1' = 2, while "Pack0" and "Pack7" fall outside 0 to 5 and give -1.
  if (!pack || pack->name.size() != 5 || pack->name.compare(0, 4, "Pack") != 0) return -1;
  const int i = pack->name[4] - '1';
  return i >= 0 && i < 6 ? i : -1;
}

}  // namespace

Animator* AnimationManager::animator() const { return gameObject()->GetComponentInChildren<Animator>(true); }

void AnimationManager::Awake() {
  // Must come before OnEnable uses the kind; renaming a window object can therefore change how it
  // behaves.
  facts_ = PopupFactsOf(gameObject()->name);
  if (Animator* a = animator()) {
    // The animator keeps this callback, so it holds a checked reference instead of a bare pointer
    // and does nothing once the window is gone.
    Ref<AnimationManager> self(this);
    a->onEvent = [self](const std::string& event) {
      if (self) self->OnAnimationEvent(event);
    };
  }
}

void AnimationManager::OnAnimationEvent(const std::string& event) {
  if (event == "OnFinished")
    OnFinished();
  else if (event == "WaitForGiveUp")
    WaitForGiveUp();
  else if (event == "Hidden")
    Hide();
}

// ---- opening

void AnimationManager::OnEnable() {
  closing_ = false;
  held_ = false;
  GameObject* root = gameObject();
  if (PlayOnEnable) Sound("swish", 0);

  switch (facts_.kind) {
    case PopupKind::MenuPlay: {
      for (int i = 1; i <= 3; ++i) SetShown(root, "Image/Star" + std::to_string(i), false);
      const int stars = PlayerPrefs::GetInt(PrefKeys::LevelStars(PlayerPrefs::GetInt(PrefKeys::OpenLevel, 0)), 0);
      if (stars >= 1 && stars <= 3)
        for (int i = 1; i <= stars; ++i) SetShown(root, "Image/Star" + std::to_string(i), true);
      // The boosts chosen here count for the coming start only: a fresh play window starts with
      // none. Cleared as it opens, not once it has opened, so that a boost the player picks while
      // it pops in is kept.
      for (int i = 1; i <= 3; ++i)
        if (GameObject* g = root->Find("Image/Boost" + std::to_string(i)))
          if (auto* icon = g->GetComponent<BoostIcon>()) icon->InitBoost();
      break;
    }
    case PopupKind::PreFailed:
      Sound("gameOver", 0);
      if (GameObject* buy = root->Find("Buy"))
        if (auto* b = buy->GetComponent<Button>()) b->interactable = true;
      // The end of the last offer put its video button away; every offer has one.
      SetShown(root, "Video", true);
      giveUpLeft_ = giveUpSeconds;
      break;
    case PopupKind::Settings:
    case PopupKind::MenuPause:
      SetShown(root, "Image/Sound/SoundOff", PlayerPrefs::GetInt(PrefKeys::Sound, 1) == 0);
      SetShown(root, "Image/Music/MusicOff", PlayerPrefs::GetFloat(PrefKeys::Music, InitScript::musicOnValue) == 0);
      break;
    case PopupKind::GemsShop:
      if (const LevelManager* lm = LevelManager::THIS)
        for (size_t i = 0; i < lm->boosts.gemsProducts.size(); ++i) {
          const std::string pack = "Image/Pack" + std::to_string(i + 1);
          if (Text* t = TextAt(root, pack + "/Count")) t->text = std::to_string(lm->boosts.gemsProducts[i].count);
          if (Text* t = TextAt(root, pack + "/Buy/Price")) t->text = DollarPrice(lm->boosts.gemsProducts[i].price);
        }
      break;
    case PopupKind::MenuComplete:
      for (int i = 1; i <= 3; ++i) SetShown(root, "Image/Star" + std::to_string(i), false);
      if (Text* score = TextAt(root, "Image/Score")) score->text = "0";
      SetShown(root, "Image/NewBest", false);  // shown once the score has counted up past the old best
      break;
    case PopupKind::MenuFailed:
      // On a score level the goal is the score to reach: said once.
      if (const LevelManager* lm = LevelManager::THIS)
        SetShown(root, "Image/ScoreRow", lm->level.target != Target::SCORE);
      break;
    default: break;
  }

  if (Animator* a = animator()) {
    a->speed = 1;
    a->SetTrigger(facts_.kind == PopupKind::PreFailed ? kFailedBannerClip : kShowClip);
  }
}

void AnimationManager::OnFinished() {
  LevelManager* lm = LevelManager::THIS;
  GameObject* root = gameObject();
  switch (facts_.kind) {
    case PopupKind::MenuComplete:
      StartCoroutine(MenuComplete());
      StartCoroutine(MenuCompleteScoring());
      break;
    case PopupKind::MenuPause:
      if (lm && lm->gameStatus() == GameState::Playing) lm->gameStatus(GameState::Pause);
      break;
    case PopupKind::MenuFailed:
      if (lm) {
        const GoalProgress goal = lm->goalProgress();
        TargetCheck(GoalPartDone(goal, GoalPart::Score), 2);
        TargetCheck(GoalMet(goal), 1);
        if (lm->level.target == Target::SCORE) {
          SetShown(root, "Image/TargetCheck2", false);
          SetShown(root, "Image/TargetUnCheck2", false);
        }
      }
      break;
    case PopupKind::PrePlay:
      Hide();
      // The board is built once: a level opened straight onto its board has left this state already.
      if (lm && lm->gameStatus() == GameState::PrepareGame) lm->gameStatus(GameState::WaitForPopup);
      break;
    case PopupKind::PreFailed:
      held_ = false;
      if (lm && lm->level.Limit <= 0) lm->gameStatus(GameState::GameOver);
      SetShown(root, "Video", false);
      Hide();
      break;
    default:
      if (facts_.hidesAtEnd) root->SetActive(false);
      break;
  }
}

void AnimationManager::OnDisable() {
  closing_ = false;
  held_ = false;
  if (GameObject* video = gameObject()->Find("Image/Video")) video->SetActive(true);
}

// Decides whether this window is the front one of its layer. The loop keeps the last child that is
// active and not closing, so with the pause menu open and the gem shop after it among the
// children, the gem shop gets the key. A window outside a layer has no rival and may take it.
bool AnimationManager::BackKeyIsMine() const {
  const GameObject* self = gameObject();
  const GameObject* layer = self->parent();
  if (!layer) return true;
  const uint64_t frame = Time::frameCount();
  const GameObject* front = nullptr;
  for (const GameObject* g : layer->children()) {
    const auto* am = g->GetComponent<AnimationManager>();
    if (!am) continue;  // a notice, not a window
    // The windows of a layer update one after another: the window uncovered by the one that
    // took this press must not take it too.
    if (am->backKeyFrame_ == frame) return false;
    // A window on its way out is as good as gone.
    if (g->activeSelf() && !am->closing_) front = g;
  }
  return front == self;
}

void AnimationManager::Update() {
  // One press puts away one window: the one in front, which the player sees and could touch.
  if (Input::GetKeyDown(KeyCode::Escape) && !closing_ &&
      (facts_.closedByBackKey || facts_.kind == PopupKind::ConflictDataMessage) && BackKeyIsMine()) {
    backKeyFrame_ = Time::frameCount();
    if (facts_.closedByBackKey) {
      PopupClosedByEscape = true;
      CloseMenu();
    } else {
      CancelFacebookLogin();
    }
  }
  if (held_) {
    // The offer waits while the player is in a shop (the gem shop buying what it costs, or one
    // opened just before the level ran out), while the store asks them to confirm the pack, and
    // while they read that no video can be shown.
    if (!ShopOpen() && !PopupOpen("NoVideo")) giveUpLeft_ -= Time::deltaTime();
    if (Text* t = TextAt(gameObject(), "Banner/Timer"))
      t->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, giveUpLeft_))));
    if (giveUpLeft_ <= 0) GiveUp();
  }
}

// ---- closing

void AnimationManager::CloseMenu() { Close(true); }

void AnimationManager::Close(bool click) {
  if (closing_) return;
  if (click) Sound("click");
  LevelManager* lm = LevelManager::THIS;
  const PopupKind kind = facts_.kind;
  if (kind == PopupKind::MenuPreGameOver) {
    ShowGameOver();
    return;
  }
  if (kind == PopupKind::MenuComplete && lm) {
    if (lm->flow.currentLevel >= lm->flow.lastLevelIndex()) {
      ShowPopup("GameComplete");
    } else {
      const int next = lm->flow.currentLevel + 1;
      lm->gameStatus(GameState::Map);
      PlayerPrefs::SetInt(PrefKeys::OpenLevel, next);
      PlayerPrefs::Save();
      lm->LoadLevel();
      ShowPopup("MenuPlay");
    }
  }
  if ((kind == PopupKind::GameComplete || kind == PopupKind::MenuFailed) && lm) lm->gameStatus(GameState::Map);
  World* w = gameObject()->world();
  if (lm && w->activeSceneName() == "game" && lm->gameStatus() == GameState::Pause)
    lm->gameStatus(GameState::WaitAfterClose);
  PutAway();
}

void AnimationManager::PutAway() {
  Sound("swish", 1);
  closing_ = true;
  Animator* a = animator();
  if (a && a->controller && a->controller->triggers.count(kHideClip)) {
    a->speed = 1;
    a->SetTrigger(kHideClip);
  } else {
    Hide();
  }
}

void AnimationManager::Hide() { gameObject()->SetActive(false); }

// ---- buttons

void AnimationManager::Retry() {
  if (closing_) return;
  Sound("click");
  LevelManager* lm = LevelManager::THIS;
  InitScript* player = InitScript::Instance;
  if (!lm || facts_.kind != PopupKind::MenuComplete) return;
  // The same level again, paid with a life as the play window's Play pays for it.
  if (!player || player->GetLife() < 1) {
    BuyLifeShop();
    return;
  }
  player->SpendLife(1);
  const int level = lm->flow.currentLevel;
  lm->gameStatus(GameState::Map);
  PlayerPrefs::SetInt(PrefKeys::OpenLevel, level);
  PlayerPrefs::Save();
  lm->flow.currentLevel = level;
  lm->gameStatus(GameState::PrepareGame);
  PutAway();
}

void AnimationManager::Play() {
  if (closing_) return;
  Sound("click");
  if (MiniMap::Instance) MiniMap::Instance->CloseMiniMap();
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  switch (facts_.kind) {
    case PopupKind::MenuPlay: {
      InitScript* player = InitScript::Instance;
      if (player && player->GetLife() >= 1) {
        player->SpendLife(1);
        lm->gameStatus(GameState::PrepareGame);
        Close(false);
      } else {
        BuyLifeShop();
      }
      break;
    }
    case PopupKind::MenuPause:
      Close(false);
      lm->gameStatus(GameState::Playing);
      break;
    case PopupKind::MenuFailed:
      Close(false);  // back on the map once the window is put away
      break;
    case PopupKind::MenuPreGameOver:
      if (InitScript::Instance && InitScript::Gems >= lm->flow.FailedCost) {
        InitScript::Instance->SpendGems(lm->flow.FailedCost);
        lm->gameStatus(GameState::WaitAfterClose);
        Hide();
      } else {
        BuyGems();
      }
      break;
    default: break;
  }
}

void AnimationManager::Next() {
  // The window stays open during the pause and the ad, when closing_ is not yet set; the running
  // routine is what stops a second press from starting another.
  if (closing_ || nextLoading_.running()) return;
  nextLoading_ = StartCoroutine(NextLoading());
}

Routine AnimationManager::NextLoading() {
  constexpr double kPause = 0.5;
  // The mini-map opens on the group of the level that comes next, where the player goes on.
  const LevelManager* lm = LevelManager::THIS;
  const int page = lm ? lm->flow.currentLevel / 10 : 0;
  // After the last level the game is complete: there is no next level to show.
  const bool gameComplete = lm && lm->flow.currentLevel >= lm->flow.lastLevelIndex();
  const bool offline = Device::InternetReachability() == NetworkReachability::NotReachable;
  if (!offline) Sound("click");
  // The waiting picture comes over the window on the frame of the press, online too: there the
  // pause and then the interstitial between levels can keep the player for seconds, and a window
  // that stands unchanged all that while reads as a press that was lost.
  Ref<GameObject> loading = FindPopup("CanvasGlobal", "Loading");
  if (loading) loading->SetActive(true);
  co_await WaitForSeconds(kPause);
  if (offline) {
    // No ad can come: the moment on the waiting picture is all.
    if (loading) loading->SetActive(false);
    CloseMenu();  // back on the map, with the next level's play window
  } else {
    if (ManagerAdvertising* ads = ManagerAdvertising::instance)
      co_await ads->ShowAdvertising(TypeAdvertising::Interstitial, KTBReward::Reward{}, KTBReward::NoReward{});
    if (loading) loading->SetActive(false);
    Close(false);
  }
  if (MiniMap::Instance && !gameComplete) MiniMap::Instance->ShowMiniMap(page);
}

void AnimationManager::BackToMap() {
  if (closing_) return;
  // The level may have been left with time slowed or stopped, and the map needs normal speed.
  Time::SetTimeScale(1);
  // Set before closing, because Close turns a state still at Pause into WaitAfterClose.
  if (LevelManager* lm = LevelManager::THIS) lm->gameStatus(GameState::GameOver);
  Close(false);
}

void AnimationManager::PlayTutorial() {
  // Help read on the map leads back to the map, not into a level.
  if (LevelManager* lm = LevelManager::THIS; lm && lm->gameStatus() != GameState::Map)
    lm->gameStatus(GameState::Playing);
}

void AnimationManager::BuyGems() {
  Sound("click");
  ShowPopup("GemsShop");
}

void AnimationManager::BuyLifeShop() { OpenLifeShop(); }

void AnimationManager::Buy(GameObject* pack) {
  // A shop that took its press is on its way out: a second tap of the same finger buys nothing.
  if (closing_) return;
  Sound("click");
  const LevelManager* lm = LevelManager::THIS;
  const int i = GemPackOf(pack);
  if (lm && lm->boosts.enableInApps && i >= 0 && i < static_cast<int>(lm->boosts.gemsProducts.size())) {
    const GemProduct& product = lm->boosts.gemsProducts[static_cast<size_t>(i)];
    const std::string id =
        static_cast<size_t>(i) < lm->boosts.InAppIDs.size() ? lm->boosts.InAppIDs[static_cast<size_t>(i)] : "";
    InitScript::waitedPurchaseGems = product.count;
    if (i == 0) Debug::Log("Purachase id:" + id);
    InAppStore::Current().BuyProduct({id, product.count, product.price}, [](PurchaseResult result) {
      if (result == PurchaseResult::Purchased && InitScript::Instance) {
        InitScript::Instance->PurchaseSucceded();
        return;
      }
      // Nothing was paid, so nothing is waiting to arrive.
      InitScript::waitedPurchaseGems = 0;
    });
  }
  Close(false);
}

void AnimationManager::BuyLife(GameObject* /*button: the price is the shop's, not its label's*/) {
  if (closing_) return;
  Sound("click");
  InitScript* player = InitScript::Instance;
  const LifeShop* shop = GetComponent<LifeShop>();
  if (!player || !shop) return;
  if (InitScript::Gems < shop->CostIfRefill) {
    ShowPopup("GemsShop");
    return;
  }
  player->SpendGems(shop->CostIfRefill);
  player->RestoreLifes();
  Close(false);
}

void AnimationManager::BuyBoost(BoostType boostType, int price, int count) {
  if (closing_) return;
  Sound("click");
  InitScript* player = InitScript::Instance;
  if (!player) return;
  if (InitScript::Gems < price) {
    ShowPopup("GemsShop");
    return;
  }
  player->SpendGems(price);
  player->BuyBoost(boostType, price, count);
  Close(false);
}

void AnimationManager::ShowAds() {
  InitScript* player = InitScript::Instance;
  if (!player) return;
  if (!AdMobWrapper::AdMobRewardVideo::IsLoaded()) {
    // Closing the window for a video that cannot come would leave the player with nothing: the
    // window stays, and a word says why nothing plays.
    if (facts_.kind == PopupKind::GemsShop || facts_.kind == PopupKind::LiveShop || facts_.kind == PopupKind::PreFailed)
      ShowPopup("NoVideo");
    return;
  }
  switch (facts_.kind) {
    case PopupKind::GemsShop: player->currentReward = RewardedAdsType::GetGems; break;
    case PopupKind::LiveShop: player->currentReward = RewardedAdsType::GetLifes; break;
    case PopupKind::PreFailed: player->currentReward = RewardedAdsType::GetGoOn; break;
    default: return;  // this window pays nothing for a video
  }
  if (facts_.kind == PopupKind::PreFailed) {
    OfferVideoForContinue(*player);
    return;
  }
  // Closed first: a video that cannot be shown reopens the failure offer at once.
  Close(false);
  player->ShowRewardedAds();
}

void AnimationManager::OfferVideoForContinue(InitScript& player) {
  ManagerAdvertising* ads = ManagerAdvertising::instance;
  if (!ads) {
    Debug::LogError("no advertising manager to offer a video through");
    return;
  }
  // The player is asked first, over the failure offer, which stays for a refusal and goes once
  // the video is accepted (a video that pays nothing brings it back).
  const Ref<AnimationManager> self(this);
  const Ref<ManagerAdvertising> manager(ads);
  const auto done = [self, manager] {
    if (!manager) return;
    manager->OnAcceptOfferToWatchVideo.UnsubscribeOwner(self.get());
    manager->OnRefuseOfferToWatchVideo.UnsubscribeOwner(self.get());
  };
  ads->OnAcceptOfferToWatchVideo.UnsubscribeOwner(this);
  ads->OnRefuseOfferToWatchVideo.UnsubscribeOwner(this);
  ads->OnAcceptOfferToWatchVideo.Subscribe(
      [self, done] {
        done();
        if (self) self->Close(false);
      },
      this);
  ads->OnRefuseOfferToWatchVideo.Subscribe(done, this);
  ads->ShowPopupRewardedVideo(player.RewardCallback(), player.NoRewardCallback());
}

void AnimationManager::ShowInfo() { ShowPopup("BoostInfo"); }

void AnimationManager::Info() {
  // Close comes before the state is tested, because it is what turns a pause into WaitAfterClose.
  ShowPopup("Tutorial");
  Close(false);
  // Help asked for during a pause is read with the level held (its clock counts only in play), at
  // normal speed, so the help window can open.
  if (LevelManager* lm = LevelManager::THIS; lm && lm->gameStatus() == GameState::WaitAfterClose) Time::SetTimeScale(1);
}

void AnimationManager::ShowGameOver() {
  Sound("gameOver", 1);
  // This window lies under "Canvas" and not under "CanvasGlobal", so ShowPopup would not find it.
  if (GameObject* over = FindPopup("Canvas", "MenuGameOver")) over->SetActive(true);
  Hide();
}

// ---- the failure offer

void AnimationManager::WaitForGiveUp() {
  if (Animator* a = animator()) a->speed = 0;
  held_ = true;
}

void AnimationManager::GiveUp() {
  held_ = false;
  if (Animator* a = animator()) a->speed = 1;
}

void AnimationManager::BuyFailed(GameObject* button) {
  if (closing_) return;
  Sound("click");
  if (!held_ || !button) return;  // the offer is not standing yet, or no longer
  InitScript* player = InitScript::Instance;
  const LevelManager* lm = LevelManager::THIS;
  if (!player || !lm) return;
  const int price = lm->flow.FailedCost;
  if (InitScript::Gems < price) {
    ShowPopup("GemsShop");
    return;
  }
  player->SpendGems(price);
  if (auto* b = button->GetComponent<Button>()) b->interactable = false;
  GoOnFailed();
}

void AnimationManager::GoOnFailed() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  lm->level.Limit += lm->level.limitType == LIMIT::MOVES ? lm->flow.ExtraFailedMoves : lm->flow.ExtraFailedSecs;
  GiveUp();
  lm->gameStatus(GameState::Playing);
}

// ---- settings toggles

void AnimationManager::SoundOff(GameObject* Off) {
  if (!Off) return;
  const bool turnOn = Off->activeSelf();
  const float v = turnOn ? 1.0f : 0.0f;
  if (SoundBase* s = SoundBase::Instance) {
    s->volume = v;
    if (auto* src = s->GetComponent<AudioSource>()) src->volume = v;
  }
  Off->SetActive(!turnOn);
  PlayerPrefs::SetInt(PrefKeys::Sound, static_cast<int>(v));
  PlayerPrefs::Save();
}

void AnimationManager::MusicOff(GameObject* Off) {
  if (!Off) return;
  const bool turnOn = Off->activeSelf();
  const float v = turnOn ? InitScript::musicOnValue : 0.0f;
  if (MusicBase* m = MusicBase::Instance) {
    m->volume = v;
    if (auto* src = m->GetComponent<AudioSource>()) src->volume = v;
  }
  Off->SetActive(!turnOn);
  PlayerPrefs::SetFloat(PrefKeys::Music, v);
  PlayerPrefs::Save();
}

void AnimationManager::GoRate() {
  const InitScript* player = InitScript::Instance;
  if (player && !player->RateURL.empty())
    Links::OpenURL(player->RateURL);
  else
    Debug::LogError("no store page set to rate the game on");
  PlayerPrefs::SetInt(PrefKeys::Rated, 1);
  PlayerPrefs::Save();
  Close(false);
}

void AnimationManager::PlaySoundButton() { Sound("click"); }
void AnimationManager::SwishSound() { Sound("swish", 1); }

// ---- result windows

void AnimationManager::TargetCheck(bool check, int n) {
  // The two pictures are always set opposite to each other, so a mark left from an earlier level
  // cannot stay beside the new one.
  SetShown(gameObject(), "Image/TargetCheck" + std::to_string(n), check);
  SetShown(gameObject(), "Image/TargetUnCheck" + std::to_string(n), !check);
}

// ---- the online save's choices

void AnimationManager::LoadServerData() {
  if (closing_) return;  // one choice per window
  // Takes the backend's copies. Both requests are started here, and their answers arrive later in
  // GameDataManager's callbacks, so the window does not wait for them.
  GameDataManager::GetUserProgressFromServer();
  GameDataManager::GetUserSaveFromServer();
  Close(false);
}

void AnimationManager::UseCurrentData() {
  if (closing_) return;
  // Keeps the device's copies by uploading progress and save together; sending one alone would
  // leave the backend with a mixture of two states.
  GameDataManager::SaveUserProgress();
  GameDataManager::SaveUserSave();
  Close(false);
}

void AnimationManager::ContinueWithCurrentProgress() { UseCurrentData(); }

void AnimationManager::BeginGameFromStart() {
  if (closing_) return;
  GameDataManager::BeginGameFromStart();
  Close(false);
}

void AnimationManager::CancelFacebookLogin() {
  if (closing_) return;
  // closing_ is set by this call, so a repeated press or the back key cannot ask for a second
  // logout.
  Close(false);
  if (FacebookManager::THIS) FacebookManager::THIS->CallFBLogout();
}

Routine AnimationManager::MenuComplete() {
  const int won = LevelManager::THIS ? LevelManager::THIS->goals.stars : 0;
  for (int i = 1; i <= won && i <= 3; ++i) {
    SetShown(gameObject(), "Image/Star" + std::to_string(i), true);
    Sound("star", i - 1);
    co_await WaitForSeconds(0.5);
  }
}

Routine AnimationManager::MenuCompleteScoring() {
  Text* label = TextAt(gameObject(), "Image/Score");
  if (!label) co_return;
  Ref<Text> score(label);
  const int total = LevelManager::Score;
  for (int i = 0; i <= total; i += 500) {
    score->text = std::to_string(i);
    co_await NextFrame();
    if (!score) co_return;
  }
  score->text = std::to_string(total);
  if (const LevelManager* lm = LevelManager::THIS; lm && total > lm->flow.bestBeforeWin()) {
    SetShown(gameObject(), "Image/NewBest", true);
    Sound("star", 2);
  }
}

}  // namespace bg
