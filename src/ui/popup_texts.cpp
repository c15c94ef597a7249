/*
 * Fills a window's label or picture from the level controller at the moment its object is enabled;
 * a level change after that shows only at the next enabling. The limit type picks between the move
 * and time variants, and the flow settings give the numbers in the continue offer. With no
 * controller, or no component to fill, what the scene put there stays.
 */
#include "ui/popup_texts.h"

#include "engine/game_object.h"
#include "engine/ui.h"
#include "game/level/level_manager.h"
#include "localisation/localisation.h"
#include "ui/counter.h"

namespace bg {

// The string table's "%n" stands for a number.
std::string PopupText::WithNumber(const std::string& key, int n) {
  std::string s = Localisation::GetString(key);
  const size_t at = s.find("%n");
  // Only the first "%n" is replaced, so "%n more, %n left" with 5 becomes "5 more, %n left"; a
  // text without it comes back unchanged.
  if (at != std::string::npos) s.replace(at, 2, std::to_string(n));
  return s;
}

std::string PopupText::TextFor(Kind kind, const LevelManager& lm) {
  const bool moves = lm.level.limitType == LIMIT::MOVES;
  switch (kind) {
    case Kind::LimitLine:
      return Localisation::GetString(moves ? "Moves" : "Timer") + ": " +
             (moves ? std::to_string(lm.level.Limit) : Counter_::FormatTime(lm.level.Limit));
    case Kind::FailedTitle: return Localisation::GetString(moves ? "OutOfMoves" : "OutOfTime");
    case Kind::FailedOffer:
      return moves ? WithNumber("ContinueMoves", lm.flow.ExtraFailedMoves)
                   : WithNumber("ContinueTime", lm.flow.ExtraFailedSecs);
  }
  return {};
}

void PopupText::OnEnable() {
  const LevelManager* lm = LevelManager::THIS;
  auto* t = GetComponent<Text>();
  if (lm && t) t->text = TextFor(kind, *lm);
}

void GoalPicture::OnEnable() {
  const LevelManager* lm = LevelManager::THIS;
  auto* im = GetComponent<UIImage>();
  if (!lm || !im) return;
  SpritePtr pick;
  if (showLimit) {
    pick = limitSprites[lm->level.limitType == LIMIT::MOVES ? 0 : 1];
  } else {
    const size_t k = static_cast<size_t>(lm->level.target);
    // A goal kind beyond the end of the list picks nothing, and the image then keeps the sprite it
    // had.
    if (k < targetSprites.size()) pick = targetSprites[k];
  }
  if (pick) im->sprite = pick;
}

}  // namespace bg
