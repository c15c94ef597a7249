#include "game/level/level_manager.h"

#include "engine/input.h"
#include "engine/world.h"
#include "game/board/item.h"
#include "game/level/level_settling.h"
#include "progress/played_level.h"

namespace bg {

LevelManager* LevelManager::THIS = nullptr;
LevelManager* LevelManager::Instance = nullptr;
GameStateEvents LevelManager::OnMapState, LevelManager::OnEnterGame, LevelManager::OnLevelLoaded,
    LevelManager::OnMenuPlay, LevelManager::OnMenuComplete, LevelManager::OnStartPlay, LevelManager::OnWin,
    LevelManager::OnLose;

namespace {

// The player state, the boost buttons and the shops stand below the level and ask after it here.
class PlayedLevelManager final : public PlayedLevel {
 public:
  GameState gameStatus() const override { return lm().gameStatus(); }
  bool enableInApps() const override { return lm().boosts.enableInApps; }
  bool DragBlocked() const override { return lm().DragBlocked(); }
  BoostIcon* ActivatedBoost() const override { return lm().ActivatedBoost(); }
  void ActivatedBoost(BoostIcon* boost) override { lm().ActivatedBoost(boost); }
  void DisarmBoost() override { lm().DisarmBoost(); }
  void PreLevelBoost(BoostType type, int count) override {
    if (type == BoostType::Colorful_bomb)
      lm().boosts.BoostColorfullBomb = count;
    else if (type == BoostType::Packages)
      lm().boosts.BoostPackage = count;
    else if (type == BoostType::Stripes)
      lm().boosts.BoostStriped = count;
  }
  void MenuPlayEvent() override { lm().MenuPlayEvent(); }
  bool LoadLevel() override { return lm().LoadLevel(); }

 private:
  static LevelManager& lm() { return *LevelManager::THIS; }
};

PlayedLevelManager played;

PlayedLevel* FindPlayed() { return LevelManager::THIS ? &played : nullptr; }

}  // namespace

void GameFieldAnim::EndAnimGamField() {
  if (LevelManager::THIS) LevelManager::THIS->gameStatus(GameState::Playing);
}

LevelManager::LevelManager() : level(*this), board(level) {}

void LevelManager::Awake() {
  if (board.squaresArray().empty()) board.ClearSquares();
}

void LevelManager::Start() {
  resolution.MakeCombineManager();
  THIS = Instance = this;
  PlayedLevel::Register(&FindPlayed);
  gameStatus(GameState::Map);
  MakeExplosionPool();
  flow.passLevelCounter(0);
  flow.lastLevelIndex(getLastLevelIndex());
}

void LevelManager::Update() {
  HandleKeys();
  if (gameStatus() == GameState::Playing) {
    BlinkAnimationUpdate();
    HandleTouches();
  } else if (gameStatus() == GameState::PreWinAnimations && Input::GetMouseButtonDown(0)) {
    SkipWinAnimations();
  }
}

long LevelManager::QuietFrames(const QuietSpan& span) {
  const float step = static_cast<float>(span.deltaTime);
  long frames = span.frames;
  if (gameStatus() == GameState::Playing) {
    // Until the frame whose blink draws the next piece.
    float timer = blinking.blinkTimer;
    for (long k = 0; k < frames; ++k) {
      timer -= step;
      if (timer <= 0) frames = k;
    }
  }
  // Until the frame that ticks the level's clock.
  if (tickWaiting_ && ticking_ < 1 - kTickSlack && TickRuns()) {
    double t = ticking_;
    for (long k = 0; k < frames; ++k) {
      t += step;
      if (t >= 1 - kTickSlack) frames = k;
    }
  }
  return frames;
}

void LevelManager::CatchUp(const QuietSpan& span) {
  const float step = static_cast<float>(span.deltaTime);
  if (gameStatus() == GameState::Playing)
    for (long k = 0; k < span.frames; ++k) blinking.blinkTimer -= step;
  if (tickWaiting_ && ticking_ < 1 - kTickSlack && TickRuns())
    for (long k = 0; k < span.frames; ++k) ticking_ += step;
}

void LevelManager::OnDestroy() {
  // The settlings of the board hold this controller.
  if (boardSettling_) boardSettling_->StopAllCoroutines();
  if (THIS == this) THIS = nullptr;
  if (Instance == this) Instance = nullptr;
}

void LevelManager::BoardLevel::OnBoardResized() { lm_.board.ClearSquares(); }

}  // namespace bg
