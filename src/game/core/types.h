#pragma once
// The kinds the level's rules speak of: cells, pieces, game states, goals and limits, boosts and
// the directions of a run scan, with their names and the colours beyond the six ordinary ones.

namespace bg {

enum class SquareTypes : int {
  NONE = 0,
  EMPTY = 1,
  BLOCK = 2,
  WIREBLOCK = 3,
  SOLIDBLOCK = 4,
  DOUBLEBLOCK = 5,
  UNDESTROYABLE = 6,
  THRIVING = 7,
};

enum class ItemsTypes : int {
  NONE = 0,
  VERTICAL_STRIPPED = 1,
  HORIZONTAL_STRIPPED = 2,
  PACKAGE = 3,
  BOMB = 4,
  INGREDIENT = 5,
};

enum class GameState : int {
  Map = 0,
  PrepareGame = 1,
  Playing = 2,
  Highscore = 3,
  GameOver = 4,
  Pause = 5,
  PreWinAnimations = 6,
  Win = 7,
  WaitForPopup = 8,
  WaitAfterClose = 9,
  BlockedGame = 10,
  Tutorial = 11,
  PreTutorial = 12,
  WaitForPotion = 13,
  PreFailed = 14,
  RegenLevel = 15,
};

enum class Target : int { SCORE = 0, COLLECT = 1, INGREDIENT = 2, BLOCKS = 3 };
enum class LIMIT : int { MOVES = 0, TIME = 1 };
enum class Ingredients : int { None = 0, Ingredient1 = 1, Ingredient2 = 2 };
enum class CollectItems : int { None = 0, Item1 = 1, Item2 = 2, Item3 = 3, Item4 = 4, Item5 = 5, Item6 = 6 };

enum class BoostType : int {
  ExtraMoves = 0,
  Packages = 1,
  Stripes = 2,
  ExtraTime = 3,
  Bomb = 4,
  Colorful_bomb = 5,
  Hand = 6,
  Random_color = 7,
  None = 8,
};

enum class FindSeparating : int { NONE = 0, HORIZONTAL = 1, VERTICAL = 2 };

// Names as the game writes them in logs, tools and preferences keys.
const char* ToString(SquareTypes v);
const char* ToString(ItemsTypes v);
const char* ToString(GameState v);
const char* ToString(Target v);
const char* ToString(LIMIT v);
const char* ToString(BoostType v);

// Piece colours beyond the six ordinary ones.
constexpr int kColorBombColor = 555;
constexpr int kIngredientColorBase = 1000;

}  // namespace bg
