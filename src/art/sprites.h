#pragma once
// Every picture of the game, drawn procedurally on first use and cached for the process.
//
// World sprites (pieces, cells, obstacles, effects) are drawn at 70 pixels per world unit with the
// pivot at the centre. Cells sit 1.2 units apart; a piece is shown at scale 0.6, so its 122-pixel
// sprite appears about one unit wide. Screen sprites (background, panels, buttons, icons) are drawn
// at their size on the 540 x 960 reference screen and use the same 70 pixels per unit, so they also
// look right when placed in the world. Nine-slice sprites carry their borders in Sprite::border.
#include <string>
#include <utility>
#include <vector>

#include "engine/image.h"

namespace bg::Art {

constexpr float kPixelsPerUnit = 70.0f;
constexpr int kPieceColors = 6;
constexpr int kPiecePixels = 122;  // 1.75 units
constexpr int kCellPixels = 84;    // 1.2 units
constexpr int kLayerPixels = 86;   // jelly and obstacles, a hair over a cell

// ---- Pieces (colours 0..5: red berry, orange square, yellow star, green leaf, blue drop,
// purple hexagon). Out-of-range colours are clamped.
SpritePtr PieceSprite(int color);
// Frames 1..4 of the idle blink; frame 1 is PieceSprite(color) itself, 2 and 4 the glint.
SpritePtr PieceBlinkFrame(int color, int frame);
SpritePtr StripedSprite(int color, bool horizontal);
SpritePtr PackageSprite(int color);
SpritePtr ColorBombSprite();
// Slot 0 a cherry, slot 1 a hazelnut.
SpritePtr IngredientSprite(int slot);

// ---- Board
SpritePtr CellSprite(bool alternate);
// Layer 1: the jelly; layer 2: the upper layer of a double jelly.
SpritePtr JellySprite(int layer);
SpritePtr CageSprite();
SpritePtr SolidSprite();
SpritePtr UndestroyableSprite();
SpritePtr ThrivingSprite();
// The frame round the playing area is drawn cell by cell: each cell that plays gets the piece for
// which of its eight neighbours play (bit FrameNeighbourBit(dx, dy) set, dx and dy in -1..1, y
// downwards; a position off the board does not play). The pieces are the cell's size and meet
// their neighbours' at the cell edges; a cell with all eight neighbours playing shows none.
int FrameNeighbourBit(int dx, int dy);
constexpr unsigned kAllFrameNeighbours = 0xFF;
SpritePtr FramePieceSprite(unsigned neighbours);

// ---- Effects
SpritePtr ExplosionFlashSprite(int color);     // the burst behind a destroyed piece
SpritePtr ExplosionParticleSprite(int color);  // a sugar shard thrown out by it
SpritePtr SparkSprite();                       // a small white spark
SpritePtr StripeBeamSprite();                  // 11 x 1 units, horizontal; turn it for columns
SpritePtr FireworkRingSprite();                // white, to be tinted by the piece colour
SpritePtr FireworkParticleSprite();            // white, to be tinted
SpritePtr ColorBombBurstSprite();
SpritePtr ReplaceSparkleSprite();
SpritePtr CircleExplSprite();       // a white shock ring
SpritePtr TimeBonusSprite();        // the "5sec" badge (shown at scale 2 on a piece)
SpritePtr BoostBombSprite();        // the bomb boost dropping onto a piece
SpritePtr ColorChangeSprite();      // the colour-change boost's rainbow ring and wand
SpritePtr IngredientArrowSprite();  // points down, under the bottom row
SpritePtr StarSprite(bool filled);
SpritePtr HintGlowSprite();

// ---- Screens
// 540 x 960 backdrops of the levels: 0 berry dusk (the first levels), 1 blue night, 2 amber evening.
constexpr int kBackgroundKinds = 3;
SpritePtr BackgroundSprite(int kind = 0);
SpritePtr PanelSprite();   // popup panel, nine-slice
SpritePtr RibbonSprite();  // popup title ribbon, nine-slice across
enum class ButtonColor { Green, Orange, Blue, Red };
SpritePtr ButtonSprite(ButtonColor color);  // nine-slice
enum class UiIcon { Pause, Close, Settings, Sound, Music, Play, Back, Info, Video, Forward, Help, Friends };
SpritePtr IconButtonSprite(UiIcon icon);  // round button with a white glyph
enum class Icon { Heart, Gem, Lock, Star, Clock, Check, Cross, Plus, OffMark, Coin };
SpritePtr IconSprite(Icon icon);
// In BoostType order: extra moves, packages, stripes, extra time, bomb, colourful bomb, hand,
// random colour.
constexpr int kBoostKinds = 8;
SpritePtr BoostIconSprite(int boostType);
// A level's goal: 0 score, 1 collect, 2 ingredients, 3 jelly, 4 time limit.
constexpr int kGoalKinds = 5;
SpritePtr GoalIconSprite(int kind);
SpritePtr ScoreBarFrameSprite();  // nine-slice
SpritePtr ScoreBarFillSprite();   // shown with a horizontal fill fraction
enum class LevelButtonState { Locked, Open, Current };
SpritePtr LevelButtonSprite(LevelButtonState state);
SpritePtr CounterPillSprite();        // dark pill behind the lives and gems counters, nine-slice
SpritePtr AvatarFrameSprite();        // round frame for a friend's picture on the map
SpritePtr AvatarPlaceholderSprite();  // the figure shown for a player without a picture
SpritePtr MapMarkerSprite();          // the player's pin on the map

// ---- Start-up and the first-move lesson
SpritePtr SplashBerrySprite();     // the splash's big raspberry, 360 x 400
SpritePtr LoadingSpinnerSprite();  // a ring of fading dots, to be turned
SpritePtr PointingHandSprite();    // a pointing glove; pivot at the fingertip
SpritePtr VeilSprite();            // plain white, to be tinted and stretched

// ---- The level map: the grove, a long portrait picture in world units, cut into tiles one
// screen high. Its layout says where the road runs, where each level lies on it and where each
// group's sign stands, so the scene puts its objects on the picture's own places.
struct GroveMap {
  float width = 0;  // world units, centred on x = 0
  float bottom = 0, top = 0;
  float tileHeight = 0;  // tile t covers bottom + t * tileHeight up to the next tile
  int tiles = 0;
  int levels = 0, groups = 0;
  std::vector<Vector2> road;    // the road's points, from below the first level to past the last
  std::vector<int> levelPoint;  // level k's point of the road: road[levelPoint[k - 1]]
  std::vector<Vector2> signs;   // where group g's sign stands (its foot)
};
const GroveMap& GroveLayout();
SpritePtr GroveTileSprite(int tile);  // tile 0 is the lowest; pivot at the centre
// The same tile painted anew when first drawn and held by its callers alone, for the map, which
// lets the tiles far from its view go.
SpritePtr GroveTilePicture(int tile);
enum class MapSpot { Locked, Open, Completed };
SpritePtr MapSpotSprite(MapSpot state);  // a level's stepping stone
SpritePtr GroupSignSprite(bool active);  // a signpost, or a stump while the group is out of reach; pivot at the foot
SpritePtr MapCharacterSprite();          // the player's marker; pivot at its feet
SpritePtr StarsBandSprite(int stars);    // 1..3 stars on one ribbon

// ---- The help book: pictures of the game's rules, one per page, each drawn at its size on the
// reference screen (kHelpPageWidth x kHelpPageHeight pixels).
constexpr int kHelpPages = 11;
constexpr int kHelpPageWidth = 420;
constexpr int kHelpPageHeight = 200;
SpritePtr HelpPageSprite(int page);
// The string table key of the text that goes with each page.
const char* HelpPageTextKey(int page);

// ---- Cross-promotion: the coin that opens the panel of the maker's other games, the frame an
// entry shows until its icon comes, the two rings of the loading indicator (white outer, gold
// inner); and the pictures of the example feeds' three made-up games (icons 256 x 256, the
// banner 960 x 400), written out as files rather than drawn in the game.
SpritePtr CrosspromoCoinSprite();
SpritePtr CrosspromoIconFrameSprite();
SpritePtr CrosspromoCardSprite();  // a game's card in the panel, nine-slice
SpritePtr CrosspromoRingSprite(bool outer);
constexpr int kExampleGames = 3;
Image ExampleGameIcon(int game);
Image ExampleBannerPicture();

// ---- The house ad network: posters, banner backs and app icons of the studio's made-up games
// (0 "Comet Garden", 1 "Tiny Tides"), and the badge behind a rewarded video's countdown.
constexpr int kHouseAdGames = 2;
SpritePtr HouseAdPosterSprite(int game);  // 480 x 700
SpritePtr HouseAdBannerSprite(int game);  // nine-slice
SpritePtr HouseAdIconSprite(int game);    // 128 x 128
SpritePtr HouseAdCountdownSprite();       // 96 x 96

// Every sprite above with a short label, in a stable order.
std::vector<std::pair<std::string, SpritePtr>> AllSprites();
// All sprites laid out on one labelled sheet on a dark backdrop, for looking at them.
Image ContactSheet();

}  // namespace bg::Art
