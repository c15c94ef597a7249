/*
 * Keeps a text label up to date with one game value, chosen once from the name of the label's
 * object. Update goes through three stages: plain numbers are written straight from the game
 * state, stored or localised texts are rebuilt only when a two-part key changes, and the move or
 * time limit also gets its size, colours and warning sounds. QuietFrames lets frames pass only
 * when Steady finds that Update would change nothing, so those two must be changed together. A
 * second component writes the word for the kind of limit.
 */
#include "ui/counter.h"

#include <algorithm>
#include <cstdio>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/level/level_manager.h"
#include "localisation/localisation.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/init_script.h"
#include "progress/sound_base.h"

namespace bg {
namespace {

// The level the map last opened; a stored 0 is level 1, as when the level is loaded.
int OpenLevel() {
  const int n = PlayerPrefs::GetInt(PrefKeys::OpenLevel, 0);
  return n == 0 ? 1 : n;
}

std::string ReplaceAll(std::string s, const std::string& what, const std::string& with) {
  // Searching on from behind the inserted text keeps a replacement that itself contains the
  // searched text from being replaced again without end.
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}

std::string GoalSentence(const LevelManager& lm) {
  switch (lm.level.target) {
    case Target::BLOCKS: return Localisation::GetString("CollectAllBlocks");
    case Target::INGREDIENT: return Localisation::GetString("CollectAllArtifacts");
    case Target::COLLECT: return Localisation::GetString("CollectTheItems");
    case Target::SCORE: return ReplaceAll(Localisation::GetString("GetScores"), "%n", std::to_string(lm.level.star1));
  }
  return {};
}

}  // namespace

Counter_::Kind Counter_::KindOf(const std::string& n) {
  static const std::pair<const char*, Kind> kNames[] = {
      {"Score", Kind::Score},
      {"BestScore", Kind::BestScore},
      {"Limit", Kind::Limit},
      {"TargetBlocks", Kind::TargetBlocks},
      {"TargetIngr1", Kind::TargetIngr1},
      {"TargetIngr2", Kind::TargetIngr2},
      {"Lifes", Kind::Lifes},
      {"Gems", Kind::Gems},
      {"TargetScore", Kind::TargetScore},
      {"Level", Kind::Level},
      {"TargetDescription1", Kind::TargetDescription1},
  };
  for (const auto& [name, kind] : kNames)
    if (n == name) return kind;
  // A name outside the table gives a label that Update never writes to.
  return Kind::Unknown;
}

// 125 seconds give 2 minutes and 5 left over, so "02:05". A negative time reads "00:00", and from
// 100 minutes on the first part simply grows wider: 6000 gives "100:00".
std::string Counter_::FormatTime(int seconds) {
  seconds = std::max(0, seconds);
  const int minutes = seconds / 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds - minutes * 60);
  return buf;
}

uint64_t Counter_::PrefsRevision() {
  // The store itself counts too: a new store starts its revisions again.
  const PreferencesStore* store = PlayerPrefs::Store().get();
  return store->revision() * 1000003u ^ reinterpret_cast<uintptr_t>(store);
}

// Answering true also stores the new key, so the caller must rebuild its text at once: a second
// call with the same key says false. A label has one kind, so its single memo never mixes keys of
// different kinds.
bool Counter_::Stale(uint64_t a, uint64_t b) {
  if (memoValid_ && a == memoA_ && b == memoB_) return false;
  memoValid_ = true;
  memoA_ = a;
  memoB_ = b;
  return true;
}

void Counter_::Show(const std::string& s) {
  if (txt->text != s) txt->text = s;
}

// Clearing both marks lets the warnings sound again when the label is shown anew with the limit
// already low.
void Counter_::OnEnable() {
  lastTime = 0;
  alert = false;
}

void Counter_::Start() {
  txt = GetComponent<Text>();
  kind_ = KindOf(gameObject()->name);
}

// The first switch holds the kinds that can be answered without a level manager, the second those
// that read the level. No value means that the kind is not a plain number or that its level is not
// there yet, and Update goes on to its other cases.
std::optional<int> Counter_::PlainNumber() const {
  const LevelManager* lm = LevelManager::THIS;
  switch (kind_) {
    case Kind::Score: return LevelManager::Score;
    // Without the player state in the scene, the stored count is the best answer.
    case Kind::Lifes:
      return InitScript::Instance ? InitScript::Instance->GetLife() : PlayerPrefs::GetInt(PrefKeys::Lifes);
    case Kind::Gems: return InitScript::Gems;
    default: break;
  }
  if (!lm) return std::nullopt;
  switch (kind_) {
    case Kind::TargetBlocks: return lm->level.TargetBlocks();
    case Kind::TargetIngr1: return lm->level.ingrCountTarget[0];
    case Kind::TargetIngr2: return lm->level.ingrCountTarget[1];
    case Kind::TargetScore: return lm->level.star1;
    default: return std::nullopt;
  }
}

uint64_t Counter_::GoalKey(const LevelManager& lm) {
  // The target fills the upper 32 bits and the score the lower ones. The cast to an unsigned
  // 32-bit value keeps a negative score from spreading its sign into the target's half.
  return static_cast<uint64_t>(lm.level.target) << 32 | static_cast<uint32_t>(lm.level.star1);
}

void Counter_::Update() {
  if (!txt) return;
  const LevelManager* lm = LevelManager::THIS;
  if (const std::optional<int> n = PlainNumber()) {
    txt->text = std::to_string(*n);
    return;
  }
  switch (kind_) {
    case Kind::Unknown: return;
    case Kind::BestScore:
      // Made again only when the preferences or the language changed.
      if (Stale(PrefsRevision(), Localisation::TableVersion()))
        shown_ = Localisation::GetString("BestScore") +
                 std::to_string(PlayerPrefs::GetInt(PrefKeys::BestScore(OpenLevel())));
      Show(shown_);
      return;
    case Kind::Level:
      // This text has no localised part, so the key's second half is a fixed 0; Steady compares
      // with the same 0.
      if (Stale(PrefsRevision(), 0)) shown_ = std::to_string(OpenLevel());
      Show(shown_);
      return;
    default: break;
  }
  if (!lm) return;
  switch (kind_) {
    case Kind::Limit: ShowLimit(); break;
    case Kind::TargetDescription1:
      if (Stale(GoalKey(*lm), Localisation::TableVersion())) shown_ = GoalSentence(*lm);
      Show(shown_);
      break;
    default: break;
  }
}

long Counter_::QuietFrames(const QuietSpan& span) { return Steady() ? span.frames : 0; }

// Follows Update's branches in the same order but writes nothing. The memo is compared by hand
// because Stale would record the new key, and the next Update would then keep the old text.
bool Counter_::Steady() {
  if (!txt) return true;
  const LevelManager* lm = LevelManager::THIS;
  if (const std::optional<int> n = PlainNumber()) return txt->text == std::to_string(*n);
  switch (kind_) {
    case Kind::Unknown: return true;
    // A memo that is still good leaves the label as it is; one gone stale is made again.
    case Kind::BestScore:
      return memoValid_ && memoA_ == PrefsRevision() && memoB_ == Localisation::TableVersion() && txt->text == shown_;
    case Kind::Level: return memoValid_ && memoA_ == PrefsRevision() && memoB_ == 0 && txt->text == shown_;
    default: break;
  }
  if (!lm) return true;
  switch (kind_) {
    case Kind::Limit: return LimitSteady();
    case Kind::TargetDescription1:
      return memoValid_ && memoA_ == GoalKey(*lm) && memoB_ == Localisation::TableVersion() && txt->text == shown_;
    default: return true;
  }
}

bool Counter_::Colored(bool alerting) const {
  return txt->color == (alerting ? kAlertText : kNormalText) &&
         txt->style.outlineColor == (alerting ? kAlertOutline : kNormalOutline);
}

// Reads the level manager unchecked: Steady calls it only after finding one.
bool Counter_::LimitSteady() const {
  const LevelManager* lm = LevelManager::THIS;
  const Vector3 scale = transform().localScale;
  const int limit = lm->level.Limit;
  if (lm->level.limitType == LIMIT::TIME) {
    const bool alerting = lm->gameStatus() == GameState::Playing && limit <= kTimeAlertSeconds;
    // The warning repeats with the clock: the frames step on while it is due.
    return !alerting && limit == shownSeconds_ && !shownTime_.empty() && txt->text == shownTime_ &&
           scale == Vector3{kTimeLimitScale, kTimeLimitScale, 1} && Colored(false);
  }
  if (txt->text != std::to_string(std::max(0, limit)) || scale != Vector3{1, 1, 1}) return false;
  // The alert mark must agree as well as the colours: a low limit with the mark still unset means
  // that ShowLimit has a sound to play.
  return limit > kMovesAlert ? Colored(false) && !alert : Colored(true) && alert;
}

void Counter_::ShowLimit() {
  const LevelManager* lm = LevelManager::THIS;
  Transform& t = transform();
  if (lm->level.limitType == LIMIT::TIME) {
    // The clock label changes once a second; it is formatted only then.
    if (lm->level.Limit != shownSeconds_ || shownTime_.empty()) {
      shownSeconds_ = lm->level.Limit;
      shownTime_ = FormatTime(lm->level.Limit);
    }
    if (txt->text != shownTime_) txt->text = shownTime_;
    t.localScale = {kTimeLimitScale, kTimeLimitScale, 1};
    const bool alerting = lm->gameStatus() == GameState::Playing && lm->level.Limit <= kTimeAlertSeconds;
    SetColors(alerting);
    // A lastTime of 0 means no warning since the label was enabled, so the first one sounds at
    // once and later ones wait for kTimeAlertRepeat.
    if (alerting && (lastTime <= 0 || Time::time() - lastTime >= kTimeAlertRepeat)) {
      lastTime = Time::time();
      if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("timeOut");
    }
    return;
  }
  txt->text = std::to_string(std::max(0, lm->level.Limit));
  t.localScale = {1, 1, 1};
  // Rising above the threshold clears the mark, so moves won back and used up again sound the
  // alert a second time. While the limit stays low it sounds once.
  if (lm->level.Limit > kMovesAlert) {
    SetColors(false);
    alert = false;
    return;
  }
  SetColors(true);
  if (!alert) {
    alert = true;
    if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("alert");
  }
}

void Counter_::SetColors(bool alerting) {
  txt->color = alerting ? kAlertText : kNormalText;
  txt->style.outlineColor = alerting ? kAlertOutline : kNormalOutline;
}

void MovesLabel::OnEnable() {
  if (LevelManager::THIS) StartCoroutine(ShowLimitKind());
}

Routine MovesLabel::ShowLimitKind() {
  // The level manager is looked up again after the wait, since the one seen in OnEnable may be
  // gone a frame later.
  co_await NextFrame();
  const LevelManager* lm = LevelManager::THIS;
  Text* t = GetComponent<Text>();
  if (!lm || !t) co_return;
  t->text = Localisation::GetString(lm->level.limitType == LIMIT::MOVES ? "Moves" : "Timer");
}

}  // namespace bg
