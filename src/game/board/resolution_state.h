#pragma once
// What the settling of a move works with: the pieces of the last swap, the groups of the pass,
// the pieces queued to go whatever their matches, the match scan's results, and what the board
// mechanics report back (a thriving block hit, the last refill colour). Owned by the settling
// (level_settling.cpp, with the cycle in level_resolution.cpp and the match scan in
// level_matches.cpp). The board mechanics write the fields they report in, and the swap those
// of the last move; the combine builder, the groups of a pass and the scan's results are written
// only by their owners.
#include <memory>
#include <vector>

#include "engine/object.h"
#include "game/board/combine.h"
#include "game/board/square.h"
#include "game/core/matching.h"

namespace bg {

class GameObject;
class Item;

class ResolutionState {
 public:
  // ---- the last move (written by the swap)
  int moveID = 0;  // grows by one with every move; the hint search tells moves apart by it
  Ref<Item> lastDraggedItem;
  Ref<Item> lastSwitchedItem;

  // ---- the cycle
  // Pieces removed at the start of the next pass whatever their matches (ingredients at the
  // bottom, pieces queued by special-piece effects).
  std::vector<Ref<Item>> destroyAnyway;
  bool onlyFalling = false;                 // a refill is being recoloured: only its new pieces count in a scan
  MatchSearch matchSearch;                  // the board-wide scan of GetMatches, its storage kept between searches
  std::vector<Ref<GameObject>> gratzWords;  // praise words (set by the scene)

  // ---- reported by the board mechanics
  bool thrivingBlockDestroyed = false;  // decides whether a thriving block spreads at the end
  int lastRandColor = 0;                // the colour last dealt to a piece
  bool itemsHided = false;              // a destroy animation has run to its end

  CombineManager* combineManager() const { return combineManager_.get(); }
  // The groups found in the present pass.
  const std::vector<std::vector<Ref<Item>>>& combinedItems() const { return combinedItems_; }
  // The result of the last GetMatches.
  const std::vector<std::vector<Item*>>& newCombines() const { return newCombines_; }

 protected:
  void MakeCombineManager() { combineManager_ = std::make_unique<CombineManager>(); }
  // Forgets what the last scan saw and found; returns the list the new scan fills, whose storage
  // is kept from scan to scan.
  std::vector<std::vector<Item*>>& StartMatchScan() {
    newCombines_.clear();
    return newCombines_;
  }

 private:
  friend class Settling;      // fills combinedItems_ with each pass
  friend class LevelManager;  // makes the builder and starts each scan

  std::unique_ptr<CombineManager> combineManager_;
  std::vector<std::vector<Ref<Item>>> combinedItems_;
  std::vector<std::vector<Item*>> newCombines_;
};

}  // namespace bg
