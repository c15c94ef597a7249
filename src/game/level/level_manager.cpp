/*
 * Ties the level controller into the scene's lifecycle and gives two groups of callers a narrow
 * view of it. Code that stands below the level reaches it through a forwarding object found by a
 * registered lookup, while cells and pieces use a context component on the controller's own
 * object. Awake makes that context, Start hands it to the combine builder and publishes the
 * controller, and OnDestroy withdraws it. Each frame goes through Update, or a run of uneventful
 * frames is measured by QuietFrames and then accounted for by CatchUp, which share the blink timer
 * and the countdown's seconds.
 */
#include "game/level/level_manager.h"

#include "engine/input.h"
#include "engine/world.h"
#include "game/board/board_context.h"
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
  // Sets the count rather than adding to it, so a second call for the same type replaces the
  // first. Other boost types are ignored.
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
  // Requires a published controller, since THIS is dereferenced unchecked; FindPlayed hands the
  // forwarder out only while there is one.
  static LevelManager& lm() { return *LevelManager::THIS; }
};

PlayedLevelManager played;

// Looks at THIS on every call, so one registration in Start serves later controllers too, and the
// answer is null between them.
PlayedLevel* FindPlayed() { return LevelManager::THIS ? &played : nullptr; }

// The level as its cells and pieces see it; on the controller's own object, so it goes with it.
class LevelBoardContext final : public BoardContext {
 public:
  // Must run before any other call on the context, because every forwarder goes through lm_, which
  // is null until then.
  void For(LevelManager& lm) {
    lm_ = &lm;
    Attach(lm.level, lm.board, lm.goals, lm.resolution, lm.templates);
  }

  int currentLevel() const override { return lm_->flow.currentLevel; }
  GameState gameStatus() const override { return lm_->gameStatus(); }
  bool DragBlocked() const override { return lm_->DragBlocked(); }
  void DragBlocked(bool blocked) override { lm_->DragBlocked(blocked); }
  bool resolving() const override { return lm_->resolving(); }
  BoostIcon* ActivatedBoost() const override { return lm_->ActivatedBoost(); }
  void ActivatedBoost(BoostIcon* boost) override { lm_->ActivatedBoost(boost); }
  bool MayMakeSpecial() override { return lm_->MayMakeSpecial(); }
  const std::shared_ptr<const SpriteClip>& pieceClip() const override { return lm_->pieceClip(); }
  void PopupScore(int value, Vector3 pos, int color) override { lm_->PopupScore(value, pos, color); }
  void CheckCollectedTarget(GameObject* item) override { lm_->CheckCollectedTarget(item); }
  void StrippedShow(GameObject* obj, bool horrizontal) override { lm_->StrippedShow(obj, horrizontal); }
  void SetTypeByColor(int color, ItemsTypes nextType) override { lm_->SetTypeByColor(color, nextType); }
  void DestroyDoubleBomb(int col) override { lm_->DestroyDoubleBomb(col); }
  void NoMatches() override { lm_->NoMatches(); }
  void FindMatches() override { lm_->FindMatches(); }
  GameObject* GetExplFromPool() override { return lm_->GetExplFromPool(); }
  std::vector<Item*> GetRandomItems(int count) override { return lm_->GetRandomItems(count); }
  std::vector<Item*> GetIngredients(int i) const override { return lm_->GetIngredients(i); }
  std::vector<Item*> AllItemsInScene() const override { return lm_->AllItemsInScene(); }

 private:
  LevelManager* lm_ = nullptr;  // the controller on the same object, which outlives this
};

}  // namespace

void GameFieldAnim::EndAnimGamField() {
  if (LevelManager::THIS) LevelManager::THIS->gameStatus(GameState::Playing);
}

// Members are built in declaration order, so level has to stay declared before board, which is
// handed it here.
LevelManager::LevelManager() : level(*this), board(level) {}

BoardContext* LevelManager::boardContext() const { return boardContext_.get(); }

void LevelManager::Awake() {
  auto* context = gameObject()->AddComponent<LevelBoardContext>();
  context->For(*this);
  boardContext_ = context;
  // A grid that already has cells is kept; only an empty one is made here.
  if (board.squaresArray().empty()) board.ClearSquares();
}

void LevelManager::Start() {
  resolution.MakeCombineManager();
  // The context comes from Awake, and the combine builder must exist before it can be given one.
  resolution.combineManager()->context = boardContext_;
  THIS = Instance = this;
  PlayedLevel::Register(&FindPlayed);
  gameStatus(GameState::Map);
  MakeExplosionPool();
  flow.passLevelCounter(0);
  flow.lastLevelIndex(getLastLevelIndex());
}

// The state is read after the keys are handled, so a change made by a key already decides what the
// rest of this frame does.
void LevelManager::Update() {
  HandleKeys();
  if (gameStatus() == GameState::Playing) {
    BlinkAnimationUpdate();
    HandleTouches();
  } else if (gameStatus() == GameState::PreWinAnimations && Input::GetMouseButtonDown(0)) {
    SkipWinAnimations();
  }
}

// Returns how many of the span's frames can pass before one that has work to do, at most
// span.frames. The blink and the clock each lower the same count, so the earlier event wins.
long LevelManager::QuietFrames(const QuietSpan& span) {
  const float step = static_cast<float>(span.deltaTime);
  long frames = span.frames;
  if (gameStatus() == GameState::Playing) {
    // Until the frame whose blink draws the next piece.
    float timer = blinking.blinkTimer;
    // Lowering frames to k also ends the loop. With a timer of 0.6 and a step of 0.25 it goes
    // 0.35, 0.1, -0.15, so two frames are quiet and the third must run normally.
    for (long k = 0; k < frames; ++k) {
      timer -= step;
      if (timer <= 0) frames = k;
    }
  }
  // Until the frame that ticks the level's clock.
  if (tickWaiting_ && ticking_ < 1 - kTickSlack && TickRuns()) {
    // Adds step by step, not by multiplication, so the rounding matches the sum CatchUp builds.
    // From 0.5 with a step of 0.25, the second frame reaches 1 and one frame is left quiet.
    double t = ticking_;
    for (long k = 0; k < frames; ++k) {
      t += step;
      if (t >= 1 - kTickSlack) frames = k;
    }
  }
  return frames;
}

// Expects a span no longer than QuietFrames allowed; it moves the timers only and starts no blink
// or tick itself.
void LevelManager::CatchUp(const QuietSpan& span) {
  const float step = static_cast<float>(span.deltaTime);
  if (gameStatus() == GameState::Playing)
    for (long k = 0; k < span.frames; ++k) blinking.blinkTimer -= step;
  // The same condition as in QuietFrames, so seconds are added only where that method has limited
  // the span by them.
  if (tickWaiting_ && ticking_ < 1 - kTickSlack && TickRuns())
    for (long k = 0; k < span.frames; ++k) ticking_ += step;
}

void LevelManager::OnDestroy() {
  // The settlings of the board hold this controller.
  if (boardSettling_) boardSettling_->StopAllCoroutines();
  // Another controller may have started and taken over the pointers by now; the comparison keeps
  // this one from clearing them.
  if (THIS == this) THIS = nullptr;
  if (Instance == this) Instance = nullptr;
}

// Uses board, which is constructed after level, so a resize may be reported only once the
// controller is fully built.
void LevelManager::BoardLevel::OnBoardResized() { lm_.board.ClearSquares(); }

}  // namespace bg
