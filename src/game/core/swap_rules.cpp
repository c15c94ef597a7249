/*
 * Decides what exchanging two pieces means, from their kinds and the lengths of the runs they end
 * in. SwapScore combines both into one number; SwapAccepted uses it to keep or refuse the swap,
 * and KeptSwapOutcome uses it to gate the bomb marks. KeptSwapOutcome does not check acceptance
 * itself, so a caller asks SwapAccepted first. The functions hold no state, and the result depends
 * on the arguments alone.
 */
#include "game/core/swap_rules.h"

#include <cmath>

namespace bg {
namespace {

constexpr int kStripedLine = 4;
constexpr int kBombLine = 5;
// An ingredient is not part of any run, so a swap moving one needs a line from the other piece.
constexpr int kIngredientNeeds = 3;

bool IsIngredient(ItemsTypes k) { return k == ItemsTypes::INGREDIENT; }
bool IsBomb(ItemsTypes k) { return k == ItemsTypes::BOMB; }
bool IsPackage(ItemsTypes k) { return k == ItemsTypes::PACKAGE; }

}  // namespace

bool IsStripedKind(ItemsTypes kind) {
  return kind == ItemsTypes::VERTICAL_STRIPPED || kind == ItemsTypes::HORIZONTAL_STRIPPED;
}

int SwapScore(const SwapPieces& p) {
  if (IsIngredient(p.dragged) && IsIngredient(p.partner)) return 0;
  int score = p.draggedRun + p.partnerRun;
  // Adds one point even when both pieces are bombs. With no runs, a bomb and an ordinary piece
  // score 1 and two bombs score 2, counting the next line, so either swap is kept without a line.
  if ((IsBomb(p.dragged) && !IsIngredient(p.partner)) || (IsBomb(p.partner) && !IsIngredient(p.dragged))) ++score;
  if (p.dragged != ItemsTypes::NONE && p.partner != ItemsTypes::NONE) ++score;
  return score;
}

bool DraggedLineLeads(const SwapPieces& p) { return p.partnerRun < kStripedLine && p.draggedRun >= kStripedLine; }

bool SwapAccepted(const SwapPieces& p, bool handBoost) {
  const int score = SwapScore(p);
  const bool anyIngredient = IsIngredient(p.dragged) || IsIngredient(p.partner);
  // The boost waives only the first condition. A bomb against an ingredient with no runs scores 1,
  // which falls short of 3, so it slides back even with the boost.
  return (score > 0 || p.partnerRun > 0 || handBoost) && (!anyIngredient || score + p.partnerRun >= kIngredientNeeds);
}

SwapCombination SwapCombinationOf(ItemsTypes dragged, ItemsTypes partner) {
  // Ingredients take part in no combination, not even with a colour bomb.
  if (IsIngredient(dragged) || IsIngredient(partner)) return SwapCombination::None;
  // Bombs are tested before stripes and packages, so a bomb dragged onto a striped piece gives
  // ColourBombOnPartner.
  if (IsBomb(dragged)) return IsBomb(partner) ? SwapCombination::TwoColourBombs : SwapCombination::ColourBombOnPartner;
  if (IsBomb(partner)) return SwapCombination::ColourBombOnDragged;
  if (IsStripedKind(dragged) && IsStripedKind(partner)) return SwapCombination::CrossOfStripes;
  if (IsStripedKind(dragged) && IsPackage(partner)) return SwapCombination::StripedWithPackage;
  if (IsPackage(dragged) && IsStripedKind(partner)) return SwapCombination::PackageWithStriped;
  if (IsPackage(dragged) && IsPackage(partner)) return SwapCombination::TwoPackages;
  return SwapCombination::None;
}

SwapOutcome KeptSwapOutcome(const SwapPieces& p, DragVector drag) {
  SwapOutcome out;
  const int t = p.draggedRun, s = p.partnerRun;
  const bool draggedLeads = DraggedLineLeads(p);
  // The sign of the drag does not matter, and an exact diagonal gives vertical stripes.
  const ItemsTypes stripe = std::fabs(drag.x) > std::fabs(drag.y) ? ItemsTypes::HORIZONTAL_STRIPPED
                                                                  : ItemsTypes::VERTICAL_STRIPPED;

  // Runs of 4 and 3 stripe only the dragged piece; 4 and 4 stripe both, with the partner leading.
  if (t == kStripedLine || s == kStripedLine) {
    if (draggedLeads) {
      out.draggedTakesDrag = true;
    } else {
      out.partnerLeads = true;
      out.partnerTakesDrag = true;
      if (t == kStripedLine) out.draggedTakesDrag = true;
    }
  }
  if (out.draggedTakesDrag) out.draggedMark = stripe;
  if (out.partnerTakesDrag) out.partnerMark = stripe;

  // A bomb mark replaces a striped one on the same piece.
  if (SwapScore(p) >= kBombLine) {
    // The score adds both runs, so 3 and 3 pass the gate with 6; each piece's own run is therefore
    // tested again before it becomes a bomb.
    if (draggedLeads) {
      if (t >= kBombLine) out.draggedMark = ItemsTypes::BOMB;
    } else if (s >= kBombLine) {
      out.partnerLeads = true;
      out.partnerMark = ItemsTypes::BOMB;
      if (t >= kBombLine) out.draggedMark = ItemsTypes::BOMB;
    }
  }

  out.combination = SwapCombinationOf(p.dragged, p.partner);
  out.startsSettling = out.combination != SwapCombination::TwoColourBombs;
  return out;
}

}  // namespace bg
