// The game state machine: what entering each state does, preparing a level, switching between the
// map and a level, the win sequence with the results it stores, and the keys read every frame.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/board/ai.h"
#include "game/board/item.h"
#include "game/level/level_debugger.h"
#include "game/level/level_manager.h"
#include "game/level/level_settling.h"
#include "platform/clock.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "platform/random.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "progress/online_save.h"
#include "progress/popup_window.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

constexpr int kMapMusic = 0;
constexpr int kLevelMusic = 1;
// Bonus pieces a timed level gets when it is won, whatever time is left.
constexpr int kTimeLevelBonusPieces = 8;
// The bonus pieces turn one every half second; a level won with far more moves left than a level
// normally has turns several at a time, so that the bonus never takes more steps than this.
constexpr int kMaxBonusSteps = 40;
// On a big board, or with few colours, every special piece that goes off in the win sequence
// makes more than one new one on average (a striped piece empties a long row, a colour bomb a
// whole colour, and the refills line up again and again), so the specials are made faster than
// they go off and the sequence never ends. Two bounds keep it finite:
// - the special pieces its lines may make; past these, its lines clear and score as ordinary
//   lines (the shipped levels' wins make six at most);
constexpr int kMaxWinSpecials = 12;
// - the game time within which a new special piece is set off; what is left then stays on the
//   board (the shipped levels' detonations take 21 s at most).
constexpr double kWinDetonationSeconds = 60;
// Lines still on the board after the detonations get this many settlings of their own; whatever
// they leave stays, and the win goes on.
constexpr int kMaxFinalSettlings = 3;
// A skipped win runs at most this much game time at once; the bounds above end it far sooner.
constexpr double kMaxSkippedWinSeconds = 600;

// A window or banner of an interface layer, visible or not.
GameObject* LayerChild(const char* layer, const char* name) {
  GameObject* l = FindObject(layer);
  return l ? l->Find(name) : nullptr;
}

void ShowLayerChild(const char* layer, const char* name, bool show) {
  if (GameObject* g = LayerChild(layer, name)) g->SetActive(show);
}

void PlayMusic(int clip) {
  if (MusicBase::Instance) MusicBase::Instance->PlayLooping(clip);
}

// Pressing a button of a layer while it was being switched off must not click once it is back.
void ResetLayerInput(const char* layer) {
  if (GameObject* g = FindObject(layer))
    if (auto* c = g->GetComponent<Canvas>()) {
      c->SetInputEnabled(false);
      c->SetInputEnabled(true);
    }
}

// The back key on the map leaves for the main menu, and in play it pauses, unless a window took the
// same press (a shop opened from the boost bar). Windows react to the key in their own frame
// update, which may run after the controller's, so the decision waits until every update of the
// frame has seen the key.
Routine BackKeyOnMap() {
  co_await WaitForEndOfFrame();
  if (PopupWindow::TakeClosedByEscape()) co_return;
  // The help book takes no back key of its own; on the map the press puts it away, as its Ok
  // does, instead of leaving for the menu with the book still showing.
  if (GameObject* book = FindPopup("CanvasGlobal", "Tutorial"); book && book->activeSelf()) {
    if (auto* window = book->GetComponent<PopupWindow>())
      window->CloseMenu();
    else
      book->SetActive(false);
    co_return;
  }
  if (World* w = World::Current()) w->LoadScene(1);
}

// The back key in play pauses the level, unless a window took the same press or stands open: the
// pause stops the game's clock, and a window caught opening or closing under it would stand
// frozen over the pause window's buttons, leaving the player nothing to press.
Routine BackKeyInPlay(Ref<LevelManager> lm) {
  co_await WaitForEndOfFrame();
  if (PopupWindow::TakeClosedByEscape()) co_return;
  if (lm && lm->gameStatus() == GameState::Playing && !AnyPopupOpen())
    ShowLayerChild("CanvasGlobal", "MenuPause", true);
}

}  // namespace

void LevelManager::gameStatus(GameState value) {
  flow.GameStatus = value;
  if (InitScript::Instance) InitScript::Instance->CheckAdsEvents(value);
  switch (value) {
    case GameState::Map: {
      if (PlayerPrefs::GetInt(PrefKeys::OpenLevelTest, 0) > 0) {
        gameStatus(GameState::PrepareGame);
        PlayerPrefs::SetInt(PrefKeys::OpenLevelTest, 0);
        PlayerPrefs::Save();
      } else {
        PlayMusic(kMapMusic);
        EnableMap(true);
        OnMapState.Invoke();
      }
      const InitScript* player = InitScript::Instance;
      const int started = flow.passLevelCounter();
      if (player && started >= 1 && player->ShowRateEvery >= 1 && started % player->ShowRateEvery == 0 &&
          PlayerPrefs::GetInt(PrefKeys::Rated, 0) == 0)
        InitScript::Instance->ShowRate();
      break;
    }
    case GameState::PrepareGame:
      flow.passLevelCounter(flow.passLevelCounter() + 1);
      PlayMusic(kLevelMusic);
      PrepareGame();
      break;
    case GameState::Playing:
      Time::SetTimeScale(1);
      AI::StartSearch();
      break;
    case GameState::GameOver:
      ShowLayerChild("CanvasGlobal", "MenuFailed", true);
      OnLose.Invoke();
      break;
    case GameState::Pause: Time::SetTimeScale(0); break;
    case GameState::PreWinAnimations: StartCoroutine(PreWinAnimationsCor()); break;
    case GameState::Win:
      OnlineSave::GetLeadboardOnLevel();
      OnMenuComplete.Invoke();
      ShowLayerChild("CanvasGlobal", "MenuComplete", true);
      OnWin.Invoke();
      break;
    case GameState::WaitForPopup:
      InitLevel();
      OnLevelLoaded.Invoke();
      break;
    case GameState::PreFailed: ShowLayerChild("CanvasGlobal", "PreFailed", true); break;
    default: break;  // the waiting states only need to be stored
  }
}

void LevelManager::PrepareGame() {
  ActivatedBoost(nullptr);
  Score = 0;
  goals.stars = 0;
  for (const Ref<GameObject>& g : {goals.ingrObject, goals.blocksObject, goals.scoreTargetObject, goals.star1Anim,
                                   goals.star2Anim, goals.star3Anim})
    if (g) g->SetActive(false);
  level.ClearGoals();
  EnableMap(false);
  if (board.GameField) board.GameField->transform().localPosition = {0, 0, 0};
  board.firstSquarePosition(board.GameField ? board.GameField->transform().localPosition.xy() : Vector2(0, 0));
  board.ClearSquares();
  if (!LoadLevel()) return;  // logged by the loader; the level stays unopened
  level.CountTargetBlocks();
  ShowLayerChild("Canvas", "PrePlay", true);
  if (boosts.InGameBoosts.size() > 0 && boosts.InGameBoosts[0])
    boosts.InGameBoosts[0]->gameObject()->SetActive(level.limitType == LIMIT::MOVES);
  if (boosts.InGameBoosts.size() > 1 && boosts.InGameBoosts[1])
    boosts.InGameBoosts[1]->gameObject()->SetActive(level.limitType == LIMIT::TIME);
  OnEnterGame.Invoke();
}

void LevelManager::EnableMap(bool enable) {
  World* w = gameObject()->world();
  Camera* mainCamera = Camera::main();
  if (enable) {
    if (flow.ownCamera) flow.ownCamera->orthographicSize = 5.3f;
    if (mainCamera)
      mainCamera->orthographicSize = 6.0f + static_cast<float>(w->screenHeight / std::max(1, w->screenWidth));
  } else {
    InitScript::DateOfExit = DateTime::Now().ToString();
    if (flow.ownCamera) flow.ownCamera->orthographicSize = 6.5f;
    ResetLayerInput("CanvasGlobal");
    ResetLayerInput("Canvas");
  }
  // Hidden first, so that opening the map always shows it afresh (its buttons re-read the stars).
  if (flow.LevelsMap) {
    flow.LevelsMap->SetActive(false);
    flow.LevelsMap->SetActive(enable);
  }
  if (flow.Level) flow.Level->SetActive(!enable);
  if (enable) {
    if (board.GameField) board.GameField->SetActive(false);
  } else if (mainCamera) {
    mainCamera->transform().localPosition = {0, 0, -10};
  }
  if (board.GameField) {
    // The board's settlings end now, not with the cells at the end of the frame: a level opened
    // within this frame builds its board at once, and they must not carry on with that one.
    if (boardSettling_) DestroyImmediate(boardSettling_->gameObject());
    for (GameObject* child : std::vector<GameObject*>(board.GameField->children())) Destroy(child);
  }
}

bool LevelManager::MayMakeSpecial() {
  if (gameStatus() != GameState::PreWinAnimations) return true;
  if (flow.winSpecialsLeft() <= 0) return false;
  flow.winSpecialsLeft(flow.winSpecialsLeft() - 1);
  return true;
}

void LevelManager::SkipWinAnimations() {
  if (gameStatus() != GameState::PreWinAnimations || flow.winSkipped()) return;
  flow.winSkipped(true);
  Ref<LevelManager> self(this);
  gameObject()->world()->FastForward(
      [self] { return !self || self->gameStatus() != GameState::PreWinAnimations || self->flow.winScored(); },
      kMaxSkippedWinSeconds);
}

Routine LevelManager::PreWinAnimationsCor() {
  flow.winSpecialsLeft(kMaxWinSpecials);
  flow.winSkipped(false);
  flow.winScored(false);
  if (InitScript* player = InitScript::Instance; player && !player->losingLifeEveryGame) player->AddLife(1);
  flow.bestBeforeWin(PlayerPrefs::GetInt(PrefKeys::BestScore(flow.currentLevel), 0));
  // The level is won now: a game closed during the celebration keeps it. The bonus pieces may
  // still raise the score and the stars, which are stored again at the end.
  StoreLevelResult();
  ShowLayerChild("Canvas", "CompleteLabel", true);
  co_await WaitForSeconds(1);

  // What is left of the limit turns into striped pieces.
  const bool moves = level.limitType == LIMIT::MOVES;
  std::vector<Ref<Item>> bonus;
  for (Item* it : GetRandomItems(moves ? level.Limit : kTimeLevelBonusPieces)) bonus.push_back(it);
  const size_t perStep = (bonus.size() + kMaxBonusSteps - 1) / kMaxBonusSteps;
  for (size_t i = 0; i < bonus.size(); ++i) {
    if (moves) --level.Limit;
    if (const Ref<Item>& it = bonus[i]) {
      it->nextType = Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPPED : ItemsTypes::HORIZONTAL_STRIPPED;
      it->ChangeType();
    }
    if ((i + 1) % perStep == 0 || i + 1 == bonus.size()) co_await WaitForSeconds(0.5);
  }
  co_await WaitForSeconds(0.3);

  // Set off every special piece and ingredient, one at a time, letting the board settle between.
  // A piece that is still standing after its turn is not picked again, so a piece that refuses to
  // go cannot hold the win up forever.
  std::vector<Ref<Item>> triedPieces;
  const double detonationsEnd = Time::time() + kWinDetonationSeconds;
  while (gameStatus() != GameState::Win) {
    Ref<Item> next;
    for (Item* it : GetAllExtaItems())
      if (std::find(triedPieces.begin(), triedPieces.end(), Ref<Item>(it)) == triedPieces.end()) {
        next = it;
        break;
      }
    if (!next) break;
    if (Time::time() >= detonationsEnd) {
      Debug::Log("level " + std::to_string(flow.currentLevel) + ": the win's detonations end after " +
                 std::to_string(triedPieces.size()) + " turns; " + std::to_string(GetAllExtaItems().size()) +
                 " special pieces stay on the board");
      break;
    }
    triedPieces.push_back(next);
    next->DestroyItem(false, "", false);
    dragBlocked = true;
    co_await WaitForSeconds(0.1);
    FindMatches();
    co_await WaitForSeconds(1);
    while (dragBlocked) co_await WaitForFixedUpdate();
  }

  // The board is still once no settling runs and no line is left. A line that no settling is
  // clearing (one gave up on it) gets settlings of its own, a bounded number of them.
  co_await WaitForSeconds(1);
  for (int settlings = 0;; ++settlings) {
    while (dragBlocked || resolving()) co_await WaitForSeconds(0.2);
    if (GetMatches(FindSeparating::NONE, 3).empty()) break;
    if (settlings == kMaxFinalSettlings) {
      Debug::LogWarning("level " + std::to_string(flow.currentLevel) +
                        ": lines stay on the board at the end of the win");
      break;
    }
    FindMatches();
  }

  flow.winScored(true);
  ShowLayerChild("Canvas", "CompleteLabel", false);
  if (flow.winSkipped()) {
    // The player asked for the result: it comes on the next frame, which is shown again.
    co_await NextFrame();
  } else {
    if (SoundBase::Instance) SoundBase::Instance->PlayIndex("complete", 0);
    ShowLayerChild("Canvas", "PreCompleteBanner", true);
    // A tap on the banner brings the result too.
    const double bannerEnd = Time::time() + 3;
    co_await WaitUntil([this, bannerEnd] { return flow.winSkipped() || Time::time() >= bannerEnd; });
    ShowLayerChild("Canvas", "PreCompleteBanner", false);
  }

  StoreLevelResult();
  OnlineSave::SaveUserProgress();
  gameStatus(GameState::Win);
}

void LevelManager::StoreLevelResult() {
  // A replay never lowers what the level already holds.
  const std::string starsKey = PrefKeys::LevelStars(flow.currentLevel);
  if (PlayerPrefs::GetInt(starsKey, 0) < goals.stars) PlayerPrefs::SetInt(starsKey, goals.stars);
  const std::string scoreKey = PrefKeys::BestScore(flow.currentLevel);
  if (PlayerPrefs::GetInt(scoreKey, 0) < Score) PlayerPrefs::SetInt(scoreKey, Score);
  PlayerPrefs::Save();
}

void LevelManager::HandleKeys() {
  if (Input::GetKeyDown(KeyCode::Escape)) {
    if (gameStatus() == GameState::Playing) {
      StartCoroutine(BackKeyInPlay(Ref<LevelManager>(this)));
    } else if (gameStatus() == GameState::Map) {
      StartCoroutine(BackKeyOnMap());
    } else {
      PopupWindow::PopupClosedByEscape = false;
    }
  }

  // Developer keys.
  if (Input::GetKeyDown(KeyCode::Space)) StartCoroutine(NoMatchesCor());
  // Only a level in play can be won: on the map, or with a win sequence already running, the
  // key would store a result for a level nobody played or give the life back twice.
  if (Input::GetKeyDown(KeyCode::W) && gameStatus() == GameState::Playing) gameStatus(GameState::PreWinAnimations);
  if (Input::GetKeyDown(KeyCode::L)) level.Limit = 1;
  if (Input::GetKeyDown(KeyCode::F2)) {
    Debug::Log("Saving items...");
    std::vector<int> items(LevelDebugger::kMaxPositions, 0);
    for (int row = 0; row < level.maxRows; ++row)
      for (int col = 0; col < level.maxCols; ++col) {
        const size_t idx = static_cast<size_t>(row) * level.maxCols + col;
        if (idx >= items.size()) continue;  // too big for a snapshot: SaveMap says so
        Square* sq = GetSquare(col, row, false);
        if (!sq)
          items[idx] = -1;
        else if (sq->item)
          items[idx] = sq->item->COLOR;
      }
    LevelDebugger::SaveMap(items, level.maxCols, level.maxRows);
  }
  if (Input::GetKeyDown(KeyCode::F3)) {
    Debug::Log("load items...");
    const std::vector<int> items = LevelDebugger::LoadMap(level.maxCols, level.maxRows);
    for (int row = 0; row < level.maxRows && !items.empty(); ++row)
      for (int col = 0; col < level.maxCols; ++col) {
        const size_t idx = static_cast<size_t>(row) * level.maxCols + col;
        Square* sq = GetSquare(col, row, false);
        if (idx >= items.size() || !sq || !sq->item || items[idx] < 0) continue;
        Item* it = sq->item.get();
        it->SetColor(items[idx]);
        if (it->currentType != ItemsTypes::NONE) it->ShowSprite(it->currentType);
      }
  }
}

}  // namespace bg
