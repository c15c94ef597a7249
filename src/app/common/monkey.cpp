#include "app/common/monkey.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "app/common/bot_moves.h"
#include "app/common/device_clock.h"
#include "app/common/game_session.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/event_system.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/ui_layout.h"
#include "game/board/item.h"
#include "game/board/square.h"
#include "game/level/level_manager.h"
#include "platform/analytics.h"
#include "platform/links.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "platform/prefs_store.h"
#include "platform/reachability.h"
#include "progress/init_script.h"
#include "progress/map_level.h"
#include "progress/map_pointer.h"
#include "services/store/in_app_store.h"
#include "ui/animation_manager.h"
#include "ui/purchase_confirm.h"

namespace bg {

int ByteChoices::Pick(int n) {
  if (n <= 1) return 0;
  unsigned v = 0;
  for (int i = 0; i < 2 && pos_ < size_; ++i) v = v << 8 | data_[pos_++];
  return static_cast<int>(v % static_cast<unsigned>(n));
}

namespace {

class SeededChoices : public MonkeyChoices {
 public:
  // Its own generator, apart from the game's, so that the game's pieces come from the seed alone.
  explicit SeededChoices(uint64_t seed) : gen_(seed ^ 0x6d6f6e6b6579ULL) {}
  int Pick(int n) override { return n <= 1 ? 0 : static_cast<int>(gen_() % static_cast<uint64_t>(n)); }

 private:
  std::mt19937_64 gen_;
};

// The path of an object from its root, as a scenario's `click` names it.
std::string PathOf(const GameObject* g) {
  std::string path = g->name;
  for (const GameObject* p = g->parent(); p; p = p->parent()) path.insert(0, p->name + "/");
  return path;
}

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// Every button of the interface layers that a finger could aim at now: shown, taking presses and
// with its centre on the screen. Whether the press reaches it is the game's hit test's business.
std::vector<Button*> ButtonsOnScreen(HeadlessGame& game) {
  World& w = game.world();
  std::vector<Canvas*> layers;
  OverlayCanvases(w, layers);
  std::vector<Button*> out;
  Vector2 px;
  for (Canvas* c : layers) {
    if (!c->gameObject()->activeInHierarchy()) continue;
    for (Button* b : c->gameObject()->GetComponentsInChildren<Button>())
      if (b->isActiveAndEnabled() && b->interactable && game.ClickPoint(*b->gameObject(), px)) out.push_back(b);
  }
  return out;
}

// The map's level spots and group signs on the screen.
std::vector<GameObject*> MapSpotsOnScreen(HeadlessGame& game) {
  World& w = game.world();
  std::vector<GameObject*> out;
  Vector2 px;
  for (Collider2D* c : w.FindObjectsOfType<Collider2D>()) {
    if (!c->isActiveAndEnabled()) continue;
    bool touchable = false;
    for (const auto& comp : c->gameObject()->components())
      if (dynamic_cast<MapTouchable*>(comp.get()) && comp->isActiveAndEnabled()) touchable = true;
    if (touchable && game.ClickPoint(*c->gameObject(), px)) out.push_back(c->gameObject());
  }
  return out;
}

// Whether a player could do anything now: a button on the screen takes a press, the board takes
// a move, or the map takes a touch on one of its spots.
bool SomethingAnswers(HeadlessGame& game) {
  World& w = game.world();
  Vector2 px;
  for (Button* b : ButtonsOnScreen(game)) {
    Button* under = nullptr;
    if (game.ClickPoint(*b->gameObject(), px) && EventSystem::UIAt(w, px, &under) && under) return true;
  }
  LevelManager* lm = game.level();
  if (game.ReadyForMove()) return true;
  if (lm && lm->gameStatus() == GameState::Map && !AnyPopupOpen() && w.FindObjectOfType<MapPointer>())
    for (GameObject* spot : MapSpotsOnScreen(game))
      if (game.ClickPoint(*spot, px) && !EventSystem::UIAt(w, px)) return true;
  return false;
}

std::vector<Square*> PiecesOnBoard(LevelManager& lm) {
  std::vector<Square*> out;
  for (int r = 0; r < lm.level.maxRows; ++r)
    for (int c = 0; c < lm.level.maxCols; ++c)
      if (Square* sq = lm.GetSquare(c, r, false); sq && sq->item) out.push_back(sq);
  return out;
}

// What a player sees of the game, as one number: the scene, the state, the windows open, the
// player's counts, the level's score and moves, the pieces, the camera and the stored settings.
// Clocks that run down by themselves (the lives timer, the time of exit) are left out.
uint64_t Fingerprint(HeadlessGame& game) {
  uint64_t h = 1469598103934665603ULL;
  const auto mix = [&h](const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    h = (h ^ 0xff) * 1099511628211ULL;
  };
  World& w = game.world();
  mix(w.activeSceneName());
  mix(std::to_string(w.time.timeScale));
  for (const char* layer : {"CanvasGlobal", "Canvas"})
    if (GameObject* l = FindObject(layer))
      for (GameObject* child : l->children())
        if (child->activeSelf()) mix(child->name);
  if (Camera* cam = Camera::main()) {
    const Vector3 p = cam->transform().position();
    mix(std::to_string(static_cast<int>(p.x * 100)) + "," + std::to_string(static_cast<int>(p.y * 100)));
  }
  if (LevelManager* lm = game.level()) {
    mix(ToString(lm->gameStatus()));
    mix(std::to_string(LevelManager::Score) + "/" + std::to_string(lm->resolution.moveID) + "/" +
        std::to_string(lm->level.Limit));
    for (Square* sq : PiecesOnBoard(*lm))
      mix(std::to_string(sq->item->color()) + ":" +
          std::to_string(static_cast<int>(static_cast<ItemsTypes>(sq->item->currentType))));
  }
  const PreferencesStore& prefs = *PlayerPrefs::Store();
  for (const std::string& key : prefs.Keys())
    if (key != PrefKeys::RestLifeTimer && key != PrefKeys::DateOfExit)
      mix(key + "=" + prefs.GetString(key, std::to_string(prefs.GetFloat(key))));
  mix(std::to_string(InitScript::Lifes) + "/" + std::to_string(InitScript::Gems));
  return h;
}

const char* DirectionName(Vector2 d) {
  if (d.x > 0.5f) return "right";
  if (d.x < -0.5f) return "left";
  return d.y > 0 ? "up" : "down";
}

// What the preferences say of the player, and what must never go back.
struct Records {
  std::map<std::string, int> stars;   // Level.NNN.StarsCount
  std::map<std::string, int> scores;  // ScoreN
};

bool IsStarsKey(const std::string& k) { return PrefKeys::LevelOfStars(k) > 0; }

bool IsScoreKey(const std::string& k) { return PrefKeys::LevelOfBestScore(k) > 0; }

const PurchaseConfirm* PurchaseWindow() {
  GameObject* layer = FindObject("CanvasGlobal");
  GameObject* window = layer ? layer->Find("PurchaseConfirm") : nullptr;
  return window ? window->GetComponent<PurchaseConfirm>() : nullptr;
}

// The buttons that take a player on through the game: past the start-up screens, into a level and
// on after it, and out of the windows that stand in the way.
bool LeadsOn(const Button* b) {
  static const char* const kNames[] = {"Accept", "Play",      "Next",  "Resume", "Ok",
                                       "Later",  "BackToMap", "Close", "Cancel"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return b->gameObject()->name == n; });
}

// What the screen offers a player at the moment of a step.
struct Offer {
  std::vector<Button*> buttons;
  std::vector<Square*> pieces;
  std::vector<GameObject*> spots;
  bool ready = false;  // the board takes a move
};

// Presses that must go unanswered, besides the stuck time, before a game that shows no change
// counts as stuck: a player who only watches changes nothing either.
constexpr int kFrozenPresses = 25;

class Monkey {
 public:
  explicit Monkey(const MonkeyOptions& o) : o_(o), seeded_(o.seed), choices_(o.choices ? *o.choices : seeded_) {}

  MonkeyResult Run();
  // The actions, one each: what a player does with what the screen offers.
  void Forward(const Offer& now);
  void PressButton(const Offer& now);
  void Back(const Offer& now);
  void PlannedSwap(const Offer& now);
  void Swap(const Offer& now);
  void TapPiece(const Offer& now);
  void MapSpot(const Offer& now);
  void Drag(const Offer& now);
  void Wait(const Offer& now);
  void MoveClock(const Offer& now);
  void Store(const Offer& now);
  void Network(const Offer& now);
  void CloseAndOpen(const Offer& now);

 private:
  int Pick(int n) { return choices_.Pick(n); }
  void Step(const std::string& line) {
    if (o_.trace) o_.trace(line);
    recent_.push_back(line);
    if (recent_.size() > 40) recent_.erase(recent_.begin());
  }
  void Open() {
    game_ = std::make_unique<HeadlessGame>(setup_);
    clock_.Follow(game_->world());
    game_->OpenStart();
  }
  void Restart(double closedSeconds) {
    // Closed as a player closes it: the quit notification, then the scene torn down.
    game_->world().ApplicationQuit();
    earlier_ += Now();
    clock_.Leave();
    game_.reset();
    Clock::Advance(closedSeconds);
    ++r_.restarts;
    Open();
  }
  void Act();
  void Click(GameObject& target);
  // Step `i` and the checks after it; false when it found a fault, which ends the run.
  bool PlayStep(int i, LogCapture& log);
  // The log's error lines since the last harvest, kept for the report.
  void Harvest(LogCapture& log);
  // Whether something on the screen answers a player; the silence grows by the step's time if not.
  bool Answered(double since);
  // `gemsBefore`: the balance before the step, when the same game's player state held it.
  bool Check(std::optional<int> gemsBefore, bool storeFailed);
  bool Fault(const std::string& what) {
    r_.ok = false;
    r_.fault = what;
    return false;
  }
  double Now() { return game_->world().time.unscaledTime; }

  MonkeyOptions o_;
  SeededChoices seeded_;
  MonkeyChoices& choices_;
  GameSetup setup_;
  DeviceClock clock_;
  std::unique_ptr<HeadlessGame> game_;
  MonkeyResult r_;
  std::vector<std::string> recent_;
  Records records_;
  BotRandom botRandom_{o_.seed};
  int cap_ = 5;
  double silent_ = 0;  // game time since something last answered
  // Game time, and presses of buttons and of the map, since what the player sees last changed.
  double frozen_ = 0;
  int frozenPresses_ = 0;
  uint64_t seen_ = 0;
  bool pressed_ = false;  // the step pressed a button or the map
  double earlier_ = 0;    // game time of the games before the last restart
  // The store's question is on the screen, and it was asked while the store was set to fail.
  bool wasAsking_ = false, askedFailing_ = false;
  GameState lastState_ = GameState::Map;
  std::string lastWhere_;
  bool keen_ = false;
  int moodSteps_ = 0;
};

// One row per action: its name, how often a player does it now (0: it cannot be done) and what it
// does. What a player does most is press what the screen offers and play the board; the rest now
// and then. The rows are drawn from in this order.
struct MonkeyAction {
  const char* name;
  int (*weight)(const Offer& now, bool keen);
  void (Monkey::*run)(const Offer& now);
};

const MonkeyAction kActions[] = {
    {"forward", [](const Offer&, bool keen) { return keen ? 200 : 25; }, &Monkey::Forward},
    {"button", [](const Offer& o, bool) { return o.buttons.empty() ? 0 : 30; }, &Monkey::PressButton},
    {"back", [](const Offer&, bool) { return 3; }, &Monkey::Back},
    {"planned swap", [](const Offer& o, bool) { return o.ready ? 25 : 0; }, &Monkey::PlannedSwap},
    {"swap", [](const Offer& o, bool) { return o.pieces.empty() ? 0 : 8; }, &Monkey::Swap},
    {"tap piece", [](const Offer& o, bool) { return o.pieces.empty() ? 0 : 6; }, &Monkey::TapPiece},
    {"map spot", [](const Offer& o, bool) { return o.spots.empty() ? 0 : 12; }, &Monkey::MapSpot},
    {"drag", [](const Offer&, bool) { return 3; }, &Monkey::Drag},
    {"wait", [](const Offer&, bool) { return 14; }, &Monkey::Wait},
    {"clock", [](const Offer&, bool) { return 2; }, &Monkey::MoveClock},
    {"store", [](const Offer&, bool) { return 2; }, &Monkey::Store},
    {"network", [](const Offer&, bool) { return 2; }, &Monkey::Network},
    {"restart", [](const Offer&, bool keen) { return keen ? 0 : 1; }, &Monkey::CloseAndOpen},
};

void Monkey::Act() {
  LevelManager* lm = game_->level();
  Offer now;
  now.buttons = ButtonsOnScreen(*game_);
  if (lm && lm->gameStatus() != GameState::Map) now.pieces = PiecesOnBoard(*lm);
  if (lm && lm->gameStatus() == GameState::Map) now.spots = MapSpotsOnScreen(*game_);
  now.ready = game_->ReadyForMove();
  // Now and then the player settles down to play for a while, which takes the game deep: levels
  // won, the next ones opened, the completion and failure windows met. The mood changes between
  // levels, so a level begun in earnest is played out in earnest.
  const bool inLevel = lm && lm->gameStatus() != GameState::Map;
  if (--moodSteps_ <= 0 && !(keen_ && inLevel)) {
    keen_ = Pick(2) == 0;
    moodSteps_ = 50 + Pick(250);
  }
  int weights[std::size(kActions)];
  int total = 0;
  for (size_t k = 0; k < std::size(kActions); ++k) total += weights[k] = kActions[k].weight(now, keen_);
  int roll = Pick(total);
  const MonkeyAction* act = nullptr;
  for (size_t k = 0; k < std::size(kActions) && !act; ++k) {
    if (roll < weights[k]) act = &kActions[k];
    roll -= weights[k];
  }
  (this->*(act ? act->run : &Monkey::Wait))(now);
}

void Monkey::Click(GameObject& target) {
  Step("click " + PathOf(&target));
  game_->Click(target);
  pressed_ = true;
}

// A player who means to get on: the next move on the board, else a button that leads on, else the
// highest open level on the map; with none of them, the player watches.
void Monkey::Forward(const Offer& now) {
  std::vector<Button*> on;
  std::copy_if(now.buttons.begin(), now.buttons.end(), std::back_inserter(on), LeadsOn);
  // Of what leads on, the next level and Play lead furthest.
  std::vector<Button*> furthest;
  std::copy_if(on.begin(), on.end(), std::back_inserter(furthest),
               [](const Button* b) { return b->gameObject()->name == "Next" || b->gameObject()->name == "Play"; });
  if (!furthest.empty()) on = furthest;
  MapLevel* top = nullptr;
  for (GameObject* spot : now.spots)
    if (MapLevel* l = spot->GetComponent<MapLevel>(); l && !l->IsLocked && (!top || l->Number > top->Number)) top = l;
  if (now.ready && !AnyPopupOpen())
    PlannedSwap(now);
  else if (!on.empty())
    Click(*on[static_cast<size_t>(Pick(static_cast<int>(on.size())))]->gameObject());
  else if (top && !AnyPopupOpen())
    Click(*top->gameObject());
  else
    Wait(now);
}

void Monkey::PressButton(const Offer& now) {
  Click(*now.buttons[static_cast<size_t>(Pick(static_cast<int>(now.buttons.size())))]->gameObject());
}

void Monkey::Back(const Offer&) {
  Step("key escape");
  game_->PressKey(KeyCode::Escape);
}

// The move a player with a plan makes: the goal bot's, which wins the levels tuned to its pass
// rates often enough for a long run to climb the map.
void Monkey::PlannedSwap(const Offer&) {
  const LevelManager& lm = *game_->level();
  const std::optional<BotMove> m = ChooseBotMove(BotStrategy::Goal, SnapshotBoard(lm), GoalOf(lm), {}, botRandom_);
  const Square* from = m ? lm.GetSquare(m->col, m->row, false) : nullptr;
  if (from) {
    const Vector2 d(static_cast<float>(m->dc), static_cast<float>(-m->dr));
    Step("swap " + std::to_string(from->col) + " " + std::to_string(from->row) + " " + DirectionName(d));
    game_->DragPiece(*from, d);
  } else {
    Step("wait 0.100");
    game_->RunSeconds(0.1);
  }
}

void Monkey::Swap(const Offer& now) {
  const Square& from = *now.pieces[static_cast<size_t>(Pick(static_cast<int>(now.pieces.size())))];
  static const Vector2 kDirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const Vector2 d = kDirs[Pick(4)];
  Step("swap " + std::to_string(from.col) + " " + std::to_string(from.row) + " " + DirectionName(d));
  game_->DragPiece(from, d);
}

void Monkey::TapPiece(const Offer& now) {
  const Square& sq = *now.pieces[static_cast<size_t>(Pick(static_cast<int>(now.pieces.size())))];
  Step("tap " + std::to_string(sq.col) + " " + std::to_string(sq.row));
  game_->Tap(sq.transform().position());
}

void Monkey::MapSpot(const Offer& now) {
  Click(*now.spots[static_cast<size_t>(Pick(static_cast<int>(now.spots.size())))]);
}

// Mostly up and down, the way the map scrolls; a short one is a tap anywhere.
void Monkey::Drag(const Offer&) {
  const World& w = game_->world();
  const float width = static_cast<float>(w.screenWidth), height = static_cast<float>(w.screenHeight);
  const Vector2 from{static_cast<float>(Pick(w.screenWidth + 1)), static_cast<float>(Pick(w.screenHeight + 1))};
  Vector2 to = from;
  if (Pick(3)) to.y = std::clamp(from.y + static_cast<float>(Pick(1201) - 600), 0.0f, height);
  if (!Pick(4)) to.x = std::clamp(from.x + static_cast<float>(Pick(201) - 100), 0.0f, width);
  Step("drag " + std::to_string(static_cast<int>(from.x)) + " " + std::to_string(static_cast<int>(from.y)) + " " +
       std::to_string(static_cast<int>(to.x)) + " " + std::to_string(static_cast<int>(to.y)));
  game_->DragOnScreen(from, to);
}

void Monkey::Wait(const Offer&) {
  static const double kLongest[] = {0.5, 2, 8};
  const double s = 0.05 + kLongest[Pick(3)] * Pick(1001) / 1000.0;
  Step("wait " + Num(s));
  game_->RunSeconds(s);
}

// Minutes, or days away; now and then the player sets the clock back.
void Monkey::MoveClock(const Offer&) {
  const int kind = Pick(6);
  const double s = kind == 0 ? -(1.0 + Pick(7200)) : kind < 4 ? 1.0 + Pick(3600) : 3600.0 * (1 + Pick(72));
  Step(std::string("clock ") + (s < 0 ? "-" : "+") + Num(std::abs(s)));
  Clock::Advance(s);
}

void Monkey::Store(const Offer&) {
  StandInStore::failPurchases = !StandInStore::failPurchases;
  Step(StandInStore::failPurchases ? "purchases fail" : "purchases succeed");
}

void Monkey::Network(const Offer&) {
  setup_.network = !setup_.network.value_or(false);
  Step(*setup_.network ? "network on" : "network off");
  Device::SetReachabilityOverride(setup_.network);
}

void Monkey::CloseAndOpen(const Offer&) {
  const double closed = Pick(2) ? 0.0 : 1.0 + Pick(7200);
  Step("restart +" + Num(closed));
  Restart(closed);
}

bool Monkey::Check(std::optional<int> gemsBefore, bool storeFailed) {
  World& w = game_->world();
  LevelManager* lm = game_->level();
  const PreferencesStore& prefs = *PlayerPrefs::Store();
  if (InitScript::Instance) cap_ = InitScript::Instance->CapOfLife;
  const bool live = InitScript::Instance != nullptr;
  const int gems = live ? InitScript::Gems : prefs.GetInt(PrefKeys::Gems, 0);
  const int lives = live ? InitScript::Lifes : prefs.GetInt(PrefKeys::Lifes, cap_);
  if (gems < 0) return Fault("gems below zero: " + std::to_string(gems));
  if (prefs.GetInt(PrefKeys::Gems, 0) < 0)
    return Fault("stored gems below zero: " + std::to_string(prefs.GetInt(PrefKeys::Gems, 0)));
  if (lives < 0 || lives > cap_) return Fault("lives " + std::to_string(lives) + " outside 0.." + std::to_string(cap_));
  if (const int stored = prefs.GetInt(PrefKeys::Lifes, 0); stored < 0 || stored > cap_)
    return Fault("stored lives " + std::to_string(stored) + " outside 0.." + std::to_string(cap_));
  // As stored: the game reads a count below none as none, but no run of it may write one.
  for (int b = 0; b < static_cast<int>(BoostType::None); ++b)
    if (const int n = prefs.GetInt(ToString(static_cast<BoostType>(b)), 0); n < 0)
      return Fault(std::string("boost ") + ToString(static_cast<BoostType>(b)) + " count " + std::to_string(n));
  // Gems come in only through a confirmed purchase, and then exactly one pack of the shop.
  // (A first launch's gems are no purchase: they come as the player state first starts.)
  if (gemsBefore && live && gems > *gemsBefore) {
    const int rise = gems - *gemsBefore;
    if (storeFailed) return Fault("a failed purchase paid " + std::to_string(rise) + " gems");
    if (lm && !lm->boosts.gemsProducts.empty() &&
        std::none_of(lm->boosts.gemsProducts.begin(), lm->boosts.gemsProducts.end(),
                     [&](const GemProduct& p) { return p.count == rise; }))
      return Fault("gems rose by " + std::to_string(rise) + ", which is no gem pack of the shop");
    ++r_.purchases;
  }
  for (const std::string& key : prefs.Keys()) {
    const bool stars = IsStarsKey(key);
    if (!stars && !IsScoreKey(key)) continue;
    const int v = prefs.GetInt(key, 0);
    if (stars && (v < 0 || v > 3)) return Fault(key + " holds " + std::to_string(v) + " stars");
    auto& table = stars ? records_.stars : records_.scores;
    auto [it, fresh] = table.emplace(key, v);
    if (!fresh && v < it->second)
      return Fault(key + " went down from " + std::to_string(it->second) + " to " + std::to_string(v));
    it->second = v;
    if (stars && v > 0) r_.highestLevel = std::max(r_.highestLevel, std::atoi(key.c_str() + 6));
  }
  // A record the preferences no longer hold is lost as well.
  for (auto* table : {&records_.stars, &records_.scores})
    for (const auto& [key, v] : *table)
      if (v > 0 && !prefs.HasKey(key)) return Fault(key + " (" + std::to_string(v) + ") was lost");
  if (w.activeSceneName().empty()) return Fault("no scene is open");
  if (lm) {
    const int st = static_cast<int>(lm->gameStatus());
    if (st < 0 || st > static_cast<int>(GameState::RegenLevel)) return Fault("game state " + std::to_string(st));
    if (lm->gameStatus() != lastState_) {
      if (lm->gameStatus() == GameState::PrepareGame) ++r_.levelsStarted;
      if (lm->gameStatus() == GameState::Win) ++r_.levelsWon;
      lastState_ = lm->gameStatus();
    }
  }
  return true;
}

void Monkey::Harvest(LogCapture& log) {
  for (const LogLine& l : log.lines())
    if (l.level == LogLevel::Error && r_.errors.size() < 50 &&
        std::find(r_.errors.begin(), r_.errors.end(), l.text) == r_.errors.end())
      r_.errors.push_back(l.text);
  log.Clear();
}

bool Monkey::Answered(double since) {
  if (SomethingAnswers(*game_)) {
    silent_ = 0;
    return true;
  }
  silent_ += Now() - since;
  return false;
}

bool Monkey::PlayStep(int i, LogCapture& log) {
  // The store's setting counts as it was when the purchase was asked for.
  const bool storeFailed = askedFailing_;
  pressed_ = false;
  const int restartsBefore = r_.restarts;
  const double before = Now();
  InitScript* const player = InitScript::Instance;
  const int gems = InitScript::Gems;
  {
    const LevelManager* lm = game_->level();
    const std::string where = lm ? ToString(lm->gameStatus()) : game_->world().activeSceneName();
    ++r_.stepsIn[where];
    if (where != lastWhere_) Step("# " + where);
    lastWhere_ = where;
  }
  Act();
  r_.stepsRun = i + 1;
  Harvest(log);
  if (game_->world().quitRequested) {
    Step("# the player left the game; it is started again");
    Restart(0);
  }
  const PurchaseConfirm* confirm = PurchaseWindow();
  const bool asking = confirm && confirm->asking();
  if (asking && !wasAsking_) askedFailing_ = StandInStore::failPurchases;
  wasAsking_ = asking;
  const bool sameGame = player && player == InitScript::Instance && r_.restarts == restartsBefore;
  if (!Check(sameGame ? std::optional<int>(gems) : std::nullopt, storeFailed)) {
    r_.faultStep = i + 1;
    return false;
  }
  if (r_.restarts != restartsBefore) {
    silent_ = frozen_ = 0;
    frozenPresses_ = 0;
    return true;
  }
  if (!Answered(before) && silent_ >= o_.stuckSeconds) {
    Fault("stuck: nothing on the screen has answered a player for " + Num(silent_) + " s of game time");
    r_.faultStep = i + 1;
    return false;
  }
  // Buttons that take the press but change nothing, press after press, are as stuck.
  if (const uint64_t now = Fingerprint(*game_); now != seen_) {
    seen_ = now;
    frozen_ = 0;
    frozenPresses_ = 0;
  } else {
    frozen_ += Now() - before;
    frozenPresses_ += pressed_;
    if (frozen_ >= o_.stuckSeconds && frozenPresses_ >= kFrozenPresses) {
      Fault("stuck: " + std::to_string(frozenPresses_) + " presses over " + Num(frozen_) +
            " s of game time changed nothing on the screen");
      r_.faultStep = i + 1;
      return false;
    }
  }
  return true;
}

MonkeyResult Monkey::Run() {
  namespace fs = std::filesystem;
  std::string dirTemplate = (fs::temp_directory_path() / "berrygrove-monkey-XXXXXX").string();
  if (!::mkdtemp(dirTemplate.data())) {
    Fault("cannot make a temporary folder for the run");
    return r_;
  }
  struct Cleanup {
    fs::path dir;
    bool before = StandInStore::failPurchases;
    ~Cleanup() {
      StandInStore::failPurchases = before;
      Links::SetLauncher(nullptr);
      Device::SetReachabilityOverride(std::nullopt);
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{dirTemplate};
  // A link the monkey presses is not opened.
  Links::SetLauncher([](const std::string& url) {
    Debug::Log("link opened: " + url);
    return true;
  });
  StandInStore::failPurchases = false;
  LogCapture log;
  setup_.seed = o_.seed;
  setup_.prefsPath = o_.prefsPath.empty() ? (cleanup.dir / "prefs.db").string() : o_.prefsPath;
  setup_.analytics = std::make_shared<AnalyticsRecorder>();
  setup_.network = false;
  Open();
  if (Check(std::nullopt, false))
    for (int i = 0; i < o_.steps && choices_.More(); ++i)
      if (!PlayStep(i, log)) break;
  // A run that ends while nothing answers waits to see whether something will.
  while (r_.ok && !SomethingAnswers(*game_)) {
    if (silent_ >= o_.stuckSeconds) {
      Fault("stuck: nothing on the screen has answered a player for " + Num(silent_) + " s of game time");
      r_.faultStep = r_.stepsRun;
      break;
    }
    const double before = Now();
    game_->RunSeconds(1);
    silent_ += Now() - before;
  }
  Harvest(log);
  r_.recentSteps = recent_;
  r_.gameSeconds = earlier_ + Now();
  // The game closes as a player closes it.
  game_->world().ApplicationQuit();
  clock_.Leave();
  game_.reset();
  return r_;
}

}  // namespace

MonkeyResult RunMonkey(const MonkeyOptions& options) { return Monkey(options).Run(); }

}  // namespace bg
