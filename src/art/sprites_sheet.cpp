// The catalogue of every sprite and the contact sheet that shows them together.
#include <algorithm>
#include <string>

#include "art/kit.h"
#include "art/sprites.h"

namespace bg::Art {

// Gathers sprites into one ordered list of label and picture, then paints that list as a single
// labelled sheet. AllSprites decides what appears and in which order; ContactSheet takes the list
// as it comes, so moving an add call moves the picture on the sheet. The sheet is made in passes
// that share one index: a slot is worked out for each entry, then the pictures are drawn, then the
// labels. The slot list and the sprite list must therefore stay the same length and in the same
// order.
std::vector<std::pair<std::string, SpritePtr>> AllSprites() {
  std::vector<std::pair<std::string, SpritePtr>> all;
  auto add = [&all](std::string label, SpritePtr s) { all.emplace_back(std::move(label), std::move(s)); };
  for (int c = 0; c < kPieceColors; ++c) add("piece " + std::to_string(c), PieceSprite(c));
  // The label counts colours from 1 while the call counts from 0, so colour 0 with frame 2 is
  // listed as "Color1_2".
  for (int c = 0; c < kPieceColors; ++c)
    for (int f = 2; f <= 4; ++f) add("Color" + std::to_string(c + 1) + "_" + std::to_string(f), PieceBlinkFrame(c, f));
  for (int c = 0; c < kPieceColors; ++c) add("striped h " + std::to_string(c), StripedSprite(c, true));
  for (int c = 0; c < kPieceColors; ++c) add("striped v " + std::to_string(c), StripedSprite(c, false));
  for (int c = 0; c < kPieceColors; ++c) add("package " + std::to_string(c), PackageSprite(c));
  add("color bomb", ColorBombSprite());
  add("cherry", IngredientSprite(0));
  add("hazelnut", IngredientSprite(1));
  add("cell 0", CellSprite(false));
  add("cell 1", CellSprite(true));
  add("jelly 1", JellySprite(1));
  add("jelly 2", JellySprite(2));
  add("cage", CageSprite());
  add("solid", SolidSprite());
  add("undestroyable", UndestroyableSprite());
  add("thriving", ThrivingSprite());
  // The frame's pieces for a cell on a straight side, at a corner, beside a hole's corner and alone.
  const std::pair<const char*, unsigned> frames[] = {
      {"frame side", 0xF8}, {"frame corner", 0xD0}, {"frame by a hole", 0xFE}, {"frame alone", 0}};
  for (const auto& [label, around] : frames) add(label, FramePieceSprite(around));
  for (int c = 0; c < kPieceColors; ++c) add("flash " + std::to_string(c), ExplosionFlashSprite(c));
  for (int c = 0; c < kPieceColors; ++c) add("shard " + std::to_string(c), ExplosionParticleSprite(c));
  add("spark", SparkSprite());
  add("firework ring", FireworkRingSprite());
  add("firework dot", FireworkParticleSprite());
  add("bomb burst", ColorBombBurstSprite());
  add("replace", ReplaceSparkleSprite());
  add("circle expl", CircleExplSprite());
  add("5sec", TimeBonusSprite());
  add("boost bomb", BoostBombSprite());
  add("color change", ColorChangeSprite());
  add("arrow", IngredientArrowSprite());
  add("star", StarSprite(true));
  add("star empty", StarSprite(false));
  add("tip", HintGlowSprite());
  add("stripe beam", StripeBeamSprite());
  add("panel", PanelSprite());
  add("ribbon", RibbonSprite());
  const char* buttons[] = {"green", "orange", "blue", "red"};
  // The loop index is cast straight to the enum, so the names must stand in the enum's order. A
  // name out of place would still compile and would only put the wrong label under a button.
  for (int i = 0; i < 4; ++i) add(std::string("button ") + buttons[i], ButtonSprite(static_cast<ButtonColor>(i)));
  const char* uiIcons[] = {"pause", "close", "settings", "sound",   "music", "play",
                           "back",  "info",  "video",    "forward", "help",  "friends"};
  // The bound is written by hand and must not exceed the twelve names above; a new icon needs both
  // a name and a higher bound.
  for (int i = 0; i < 12; ++i) add(std::string("btn ") + uiIcons[i], IconButtonSprite(static_cast<UiIcon>(i)));
  const char* icons[] = {"heart", "gem", "lock", "star", "clock", "check", "cross", "plus", "off", "coin"};
  for (int i = 0; i < 10; ++i) add(std::string("icon ") + icons[i], IconSprite(static_cast<Icon>(i)));
  const char* boosts[] = {"moves", "packages", "stripes", "time", "bomb", "color bomb", "hand", "random"};
  // Here the bound is a shared constant, so raising kBoostKinds past 8 needs another name in the
  // array first, or the loop reads beyond its end.
  for (int i = 0; i < kBoostKinds; ++i) add(std::string("boost ") + boosts[i], BoostIconSprite(i));
  const char* goals[] = {"score", "collect", "ingredients", "jelly", "time"};
  for (int i = 0; i < kGoalKinds; ++i) add(std::string("goal ") + goals[i], GoalIconSprite(i));
  add("scorebar frame", ScoreBarFrameSprite());
  add("scorebar fill", ScoreBarFillSprite());
  add("level locked", LevelButtonSprite(LevelButtonState::Locked));
  add("level open", LevelButtonSprite(LevelButtonState::Open));
  add("level current", LevelButtonSprite(LevelButtonState::Current));
  add("counter pill", CounterPillSprite());
  add("avatar frame", AvatarFrameSprite());
  add("avatar placeholder", AvatarPlaceholderSprite());
  add("map marker", MapMarkerSprite());
  for (int k = 0; k < kBackgroundKinds; ++k) add("background " + std::to_string(k), BackgroundSprite(k));
  add("splash berry", SplashBerrySprite());
  add("loading spinner", LoadingSpinnerSprite());
  add("pointing hand", PointingHandSprite());
  add("veil", VeilSprite());
  for (int i = 0; i < kHelpPages; ++i) add("help " + std::to_string(i + 1), HelpPageSprite(i));
  for (int g = 0; g < kHouseAdGames; ++g) {
    add("house poster " + std::to_string(g), HouseAdPosterSprite(g));
    add("house banner " + std::to_string(g), HouseAdBannerSprite(g));
    add("house icon " + std::to_string(g), HouseAdIconSprite(g));
  }
  add("house countdown", HouseAdCountdownSprite());
  add("spot locked", MapSpotSprite(MapSpot::Locked));
  add("spot open", MapSpotSprite(MapSpot::Open));
  add("spot completed", MapSpotSprite(MapSpot::Completed));
  add("group sign", GroupSignSprite(true));
  add("group stump", GroupSignSprite(false));
  add("map character", MapCharacterSprite());
  for (int k = 1; k <= 3; ++k) add("stars band " + std::to_string(k), StarsBandSprite(k));
  for (int t = 0; t < GroveLayout().tiles; ++t) add("grove " + std::to_string(t), GroveTileSprite(t));
  return all;
}

// Places everything before drawing anything, because the canvas needs its height up front and that
// is known only once the last row is filled.
Image ContactSheet() {
  const auto all = AllSprites();
  constexpr int kWidth = 1560, kPad = 10, kLabel = 12;
  // Screen-sized pictures are shown at half size so the sheet stays a sensible size.
  auto scaleOf = [](const Sprite& s) { return s.image()->height > 400 ? 0.5f : 1.0f; };
  struct Slot {
    int x, y;
    float scale;
  };
  std::vector<Slot> slots;
  int x = kPad, y = kPad, rowHeight = 0;
  for (const auto& [label, s] : all) {
    // For a picture 800 high k is 0.5, so its slot is 400 plus the 12 kept for the label, 412 in
    // all.
    const float k = scaleOf(*s);
    // A narrow picture is given the width of its label, otherwise the text would run into the next
    // slot.
    const int w = std::max(static_cast<int>(s->image()->width * k), Kit::LabelWidth(label));
    const int h = static_cast<int>(s->image()->height * k) + kLabel;
    // The right margin counts too: at x 1400 an item 150 wide ends exactly at 1560 and stays,
    // while one 151 wide starts a new row.
    if (x + w + kPad > kWidth) {
      x = kPad;
      y += rowHeight + kPad;
      rowHeight = 0;
    }
    slots.push_back({x, y, k});
    x += w + kPad;
    rowHeight = std::max(rowHeight, h);
  }
  // The loop moves y on only when a row wraps, so the last row's height is still to be added here.
  const int height = y + rowHeight + kPad;
  Canvas c(kWidth, height);
  // A dark berry backdrop with a faint check, so translucent sprites show what is see-through.
  Mask check(kWidth, height);
  // Squares of 16 pixels: pixel (0, 0) sums to 0 and is left clear, pixel (16, 0) sums to 1 and is
  // marked, and (16, 16) sums to 2 and is clear again.
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < kWidth; ++px) check.at(px, py) = ((px / 16 + py / 16) % 2) ? 1.0f : 0.0f;
  c.Fill(Mask(kWidth, height, 1.0f), Paint(Kit::Rgb(0x2A0C36)));
  c.Fill(check, Paint(Kit::Rgb(0x361446)));
  for (size_t i = 0; i < all.size(); ++i)
    c.DrawImage(*all[i].second->image(), static_cast<float>(slots[i].x), static_cast<float>(slots[i].y),
                slots[i].scale);
  // Labels are written onto the finished image rather than the canvas, so this conversion has to
  // come after the pictures and before the text.
  Image sheet = c.ToImage(false);
  for (size_t i = 0; i < all.size(); ++i) {
    // The text starts 3 pixels under the scaled picture, inside the 12 reserved for it. The scale
    // must be the slot's own, or the label of a halved picture would land far too low.
    const int ly = slots[i].y + static_cast<int>(all[i].second->image()->height * slots[i].scale) + 3;
    Kit::Label(sheet, slots[i].x, ly, all[i].first, {236, 220, 246, 255});
  }
  return sheet;
}

}  // namespace bg::Art
