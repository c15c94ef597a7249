#pragma once
// The in-level labels. A Counter_ shows what its object's name says ("Score", "Limit",
// "TargetIngr1", ...) and refreshes every frame from the level controller and the player state;
// MovesLabel names the kind of limit above the "Limit" number.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace bg {

class LevelManager;
class Text;

class Counter_ : public Component {
 public:
  // What a label can show, chosen by its object's name.
  enum class Kind {
    Unknown,
    Score,
    BestScore,
    Limit,
    TargetBlocks,
    TargetIngr1,
    TargetIngr2,
    Lifes,
    Gems,
    TargetScore,
    Level,
    TargetDescription1
  };
  static Kind KindOf(const std::string& objectName);

  // Limit label colours: white on a berry outline, and the warning red on white.
  static constexpr Color kNormalText{1, 1, 1, 1};
  static constexpr Color kNormalOutline{0.5803922f, 0.23921569f, 0.37254903f, 1};
  static constexpr Color kAlertText{0.84705883f, 0, 0, 1};
  static constexpr Color kAlertOutline{1, 1, 1, 1};
  // The time warning starts at this many seconds and repeats after as many seconds of play.
  static constexpr int kTimeAlertSeconds = 30;
  static constexpr float kTimeAlertRepeat = 30;
  // The move warning starts at this many moves.
  static constexpr int kMovesAlert = 5;
  static constexpr float kTimeLimitScale = 0.68f;

  Text* txt = nullptr;
  float lastTime = 0;  // game time of the last time warning
  bool alert = false;  // the move warning has sounded

  void OnEnable() override;
  void Start() override;
  void Update() override;
  long QuietFrames(const QuietSpan& span) override;

  // "mm:ss" for a number of seconds (negative counts as 0).
  static std::string FormatTime(int seconds);

 private:
  void ShowLimit();
  void SetColors(bool alerting);
  // The number a label of a plain count shows (nothing for the other kinds).
  std::optional<int> PlainNumber() const;
  static uint64_t GoalKey(const LevelManager& lm);
  // Whether this frame's Update would leave everything as it is.
  bool Steady();
  bool LimitSteady() const;
  bool Colored(bool alerting) const;
  Kind kind_ = Kind::Unknown;
  int shownSeconds_ = 0;
  std::string shownTime_;
  // Labels made from lookups (the best score, the goal sentence) are made again only when what
  // they are made from changed: `Stale` tells, from two numbers standing for those inputs.
  static uint64_t PrefsRevision();
  bool Stale(uint64_t a, uint64_t b);
  void Show(const std::string& s);
  bool memoValid_ = false;
  uint64_t memoA_ = 0, memoB_ = 0;
  std::string shown_;
};

class MovesLabel : public Component {
 public:
  void OnEnable() override;

 private:
  Routine ShowLimitKind();
};

}  // namespace bg
