/*
 * Turns enum values into their names through one table per enum, indexed by the numeric value.
 * Each table must therefore keep the order of the values in types.h, with no gaps. The returned
 * strings are literals that last as long as the program, so callers never free them.
 */
#include "game/core/types.h"

#include <cstddef>

namespace bg {
namespace {
template <size_t N>
const char* Pick(const char* const (&names)[N], int v) {
  // N comes from the table itself, so a name added at its end extends the range. A value of 8
  // against the eight SquareTypes names gives "?" instead of reading past the end.
  return v >= 0 && static_cast<size_t>(v) < N ? names[v] : "?";
}
}  // namespace

const char* ToString(SquareTypes v) {
  static const char* const n[] = {"NONE",       "EMPTY",       "BLOCK",         "WIREBLOCK",
                                  "SOLIDBLOCK", "DOUBLEBLOCK", "UNDESTROYABLE", "THRIVING"};
  return Pick(n, static_cast<int>(v));
}
const char* ToString(ItemsTypes v) {
  static const char* const n[] = {"NONE", "VERTICAL_STRIPPED", "HORIZONTAL_STRIPPED", "PACKAGE", "BOMB", "INGREDIENT"};
  return Pick(n, static_cast<int>(v));
}
const char* ToString(GameState v) {
  // Four names to a row: "WaitForPopup" opens the third row and so has index 8, its value in
  // GameState.
  static const char* const n[] = {"Map",          "PrepareGame",    "Playing",          "Highscore",
                                  "GameOver",     "Pause",          "PreWinAnimations", "Win",
                                  "WaitForPopup", "WaitAfterClose", "BlockedGame",      "Tutorial",
                                  "PreTutorial",  "WaitForPotion",  "PreFailed",        "RegenLevel"};
  return Pick(n, static_cast<int>(v));
}
const char* ToString(Target v) {
  static const char* const n[] = {"SCORE", "COLLECT", "INGREDIENT", "BLOCKS"};
  return Pick(n, static_cast<int>(v));
}
const char* ToString(LIMIT v) {
  static const char* const n[] = {"MOVES", "TIME"};
  return Pick(n, static_cast<int>(v));
}
const char* ToString(BoostType v) {
  static const char* const n[] = {"ExtraMoves",    "Packages", "Stripes",      "ExtraTime", "Bomb",
                                  "Colorful_bomb", "Hand",     "Random_color", "None"};
  return Pick(n, static_cast<int>(v));
}

}  // namespace bg
