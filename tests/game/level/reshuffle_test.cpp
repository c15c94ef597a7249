// A board without a move: the banner, the fresh deal that keeps special pieces in place, and the
// return to play. Also the random piece picker and the idle blinking.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/hint_boards.h"
#include "game/board/item.h"
#include "game/level/level_manager.h"
#include "progress/sound_base.h"
#include "support/board_fixture.h"

namespace bg {
namespace {

using testing::BoardFixture;
using testing::PlainLevel;
constexpr double kFrame = 1.0 / 60;

// The banner as the scene holds it: a hidden child of the level canvas. Made here when the scene
// has none, so the test sees what the reshuffle does with it.
GameObject* Banner(BoardFixture& f) {
  GameObject* canvas = f.world().Find("Canvas");
  if (!canvas) return nullptr;
  GameObject* banner = canvas->Find("NoMoreMatches");
  if (!banner) {
    banner = f.world().CreateGameObject("NoMoreMatches", canvas);
    banner->SetActive(false);
  }
  return banner;
}

void ListenTo(const std::string& name) {
  SoundBase::Instance->clips[name] = {std::make_shared<AudioClip>(name, std::vector<int16_t>{})};
}

bool Played(BoardFixture& f, const std::string& name) {
  for (const auto& s : f.game().audio().TakeSounds())
    if (s == name) return true;
  return false;
}

TEST(Reshuffle, ABoardWithoutMovesIsDealtAfreshAroundItsSpecialPieces) {
  BoardFixture f(PlainLevel(9, 9, 6));
  f.lm()->blinking.blinkTimer = 1e9f;
  testing::QuietHints(f);
  GameObject* banner = Banner(f);
  ASSERT_NE(banner, nullptr);
  ASSERT_NE(SoundBase::Instance, nullptr);
  ListenTo("noMatch");

  // The background's own colours keep the board moveless with the specials on it.
  auto b = testing::NoMoveBoard();
  testing::Put(b, 2, 2, "2p");
  testing::Put(b, 5, 3, "b");
  testing::Put(b, 6, 6, "2v");
  testing::Put(b, 3, 4, "i1");
  f.SetBoard(b);
  ASSERT_TRUE(testing::MovesAPlayerHas(*f.lm()).empty());
  const std::map<std::pair<int, int>, Ref<Item>> kept = {
      {{2, 2}, f.ItemAt(2, 2)}, {{5, 3}, f.ItemAt(5, 3)}, {{6, 6}, f.ItemAt(6, 6)}, {{3, 4}, f.ItemAt(3, 4)}};
  std::vector<Ref<Item>> ordinary;
  for (Item* it : f.lm()->board.GetItems())
    if (it && it->currentType == ItemsTypes::NONE) ordinary.emplace_back(it);
  f.game().audio().TakeSounds();

  testing::TipWatcher watch(f);
  f.lm()->RestartHints();
  const double start = watch.now();
  double regen = -1, playing = -1;
  watch.Run(4, [&] {
    const GameState s = f.lm()->gameStatus();
    if (s == GameState::RegenLevel && regen < 0) {
      regen = watch.now();
      EXPECT_TRUE(banner->activeSelf());
      EXPECT_TRUE(Played(f, "noMatch"));
    }
    if (regen >= 0 && s == GameState::Playing && playing < 0) playing = watch.now();
  });
  EXPECT_TRUE(watch.pulses.empty());
  ASSERT_GT(regen, 0) << "no reshuffle";
  EXPECT_NEAR(regen - start, 1.0, 2 * kFrame);  // the search's own second
  ASSERT_GT(playing, 0) << "play did not resume";
  EXPECT_NEAR(playing - regen, 1.5, 4 * kFrame);
  EXPECT_FALSE(f.lm()->DragBlocked());

  // Every cell holds a piece again, no line stands ready, and the specials did not move.
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) EXPECT_NE(f.ItemAt(c, r), nullptr) << c << "," << r;
  EXPECT_TRUE(f.lm()->GetMatches(FindSeparating::NONE, 3).empty()) << ::testing::PrintToString(f.Board());
  for (const auto& [cell, item] : kept) {
    ASSERT_TRUE(item) << cell.first << "," << cell.second;
    EXPECT_EQ(f.ItemAt(cell.first, cell.second), item.get());
  }
  for (const Ref<Item>& old : ordinary) EXPECT_FALSE(old) << "an ordinary piece survived the deal";

  // Play goes on: the new board is searched again.
  if (!testing::MovesAPlayerHas(*f.lm()).empty()) {
    EXPECT_TRUE(watch.RunToNextPulse(3));
  }
}

TEST(Reshuffle, OnlyFromPlay) {
  BoardFixture f(PlainLevel(6, 6, 5));
  testing::QuietHints(f);
  f.lm()->flow.GameStatus = GameState::Pause;  // as a pause popup leaves it, without stopping time
  f.lm()->StartCoroutine(f.lm()->NoMatchesCor());
  f.game().RunSeconds(2);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Pause);
  EXPECT_FALSE(f.lm()->DragBlocked());

  // The developer key reshuffles a board that has moves, too.
  f.lm()->flow.GameStatus = GameState::Playing;
  f.game().PressKey(KeyCode::Space);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::RegenLevel);
  f.game().RunSeconds(1.6);
  EXPECT_EQ(f.lm()->gameStatus(), GameState::Playing);
}

TEST(RandomItems, DistinctOrdinaryPiecesThatAreNotBusy) {
  BoardFixture f(PlainLevel(3, 3, 5));
  f.lm()->DragBlocked(true);  // no hint search, no reshuffle on these boards
  LevelManager* lm = f.lm();
  f.SetBoard({"3p b i1", "0 2v -", "1 3h 2"});
  const std::set<Item*> plain = {f.ItemAt(0, 1), f.ItemAt(0, 2), f.ItemAt(2, 2)};

  struct Case {
    int count;
    size_t expected;
  };
  for (const Case tc : {Case{5, 3}, Case{3, 3}, Case{2, 2}, Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(tc.count);
    const auto got = lm->GetRandomItems(tc.count);
    ASSERT_EQ(got.size(), tc.expected);
    const std::set<Item*> distinct(got.begin(), got.end());
    EXPECT_EQ(distinct.size(), got.size());
    for (Item* it : got) EXPECT_TRUE(plain.count(it));
  }

  // Each candidate is as likely as any other.
  std::map<Item*, int> drawn;
  for (int i = 0; i < 900; ++i) ++drawn[lm->GetRandomItems(1).at(0)];
  for (Item* it : plain) EXPECT_GT(drawn[it], 200);

  // A piece about to turn special or being destroyed is no candidate.
  f.ItemAt(0, 1)->nextType = ItemsTypes::PACKAGE;
  f.ItemAt(0, 2)->destroying = true;
  EXPECT_EQ(lm->GetRandomItems(5), std::vector<Item*>{f.ItemAt(2, 2)});
  f.ItemAt(0, 2)->destroying = false;

  f.SetBoard({"3p b i1", "0v 2v -", "b 3h -"});
  EXPECT_TRUE(lm->GetRandomItems(4).empty());
}

TEST(IdleBlink, OnePieceBlinksEveryHalfToTwoSecondsDuringPlayOnly) {
  BoardFixture f(PlainLevel(9, 9, 6));
  f.SetBoard(testing::BottomRowMoveBoard());  // a move, so the board is not reshuffled meanwhile
  LevelManager* lm = f.lm();
  ASSERT_FLOAT_EQ(lm->blinking.blinkFequancyMin, 0.5f);
  ASSERT_FLOAT_EQ(lm->blinking.blinkFequancyMax, 2.0f);

  std::vector<double> blinks;
  float last = lm->blinking.blinkTimer;
  const double end = f.world().time.time + 40;
  while (f.world().time.time < end) {
    f.game().RunFrame();
    if (lm->blinking.blinkTimer > last) {
      blinks.push_back(f.world().time.time);
      EXPECT_GE(lm->blinking.blinkTimer, 0.5f - 1e-4f);
      EXPECT_LE(lm->blinking.blinkTimer, 2.0f);
      // The chosen piece shows the first blink frame of its colour.
      int showing = 0;
      for (Item* it : lm->board.GetItems())
        if (it && it->COLOR >= 0 && it->COLOR < 6 && it->sprRenderer->sprite == it->blinkFrames[it->COLOR][1])
          ++showing;
      EXPECT_GE(showing, 1) << "t=" << f.world().time.time;
    }
    last = lm->blinking.blinkTimer;
  }
  ASSERT_GE(blinks.size(), 15u);
  double shortest = 1e9, longest = 0;
  for (size_t i = 1; i < blinks.size(); ++i) {
    const double gap = blinks[i] - blinks[i - 1];
    shortest = std::min(shortest, gap);
    longest = std::max(longest, gap);
  }
  EXPECT_GE(shortest, 0.5 - kFrame);
  EXPECT_LE(longest, 2.0 + kFrame);
  EXPECT_LT(shortest, 0.9);  // the pauses really vary over the whole range
  EXPECT_GT(longest, 1.6);

  // Outside play the timer stands still.
  lm->flow.GameStatus = GameState::BlockedGame;
  const float frozen = lm->blinking.blinkTimer;
  f.game().RunSeconds(3);
  EXPECT_EQ(lm->blinking.blinkTimer, frozen);
}

}  // namespace
}  // namespace bg
