#pragma once
// What a swap of two pieces means, decided from the two pieces' kinds and the runs the exchange
// makes: its score, whether it is kept, which piece turns special and leads the resolution, and
// which special-piece combination it sets off. The exchange itself (measuring the runs, moving the
// pieces, spending the move) lives with the piece; these rules touch neither the board nor time.
#include "game/core/types.h"

namespace bg {

// The two pieces of a swap once they have tentatively changed places. "Dragged" is the piece the
// player picked up (now in the target cell), "partner" the neighbour it was exchanged with.
struct SwapPieces {
  ItemsTypes dragged = ItemsTypes::NONE;
  ItemsTypes partner = ItemsTypes::NONE;
  int draggedRun = 0;  // the run through the target cell, now holding the dragged piece
  int partnerRun = 0;  // the run through the dragged piece's old cell, now holding the partner
};

// The special-piece combination a kept swap sets off. At most one applies to a pair of kinds.
// Where a drag went, in the board's plane (x right, y up).
struct DragVector {
  float x = 0;
  float y = 0;
};

enum class SwapCombination {
  None,
  ColourBombOnPartner,  // the dragged piece is a colour bomb and acts on the partner
  ColourBombOnDragged,  // the partner is the colour bomb and acts on the dragged piece
  TwoColourBombs,       // clears the board column by column and settles it itself
  CrossOfStripes,       // a row and a column through the target cell
  StripedWithPackage,   // the dragged piece is striped, the partner a package
  PackageWithStriped,   // the dragged piece is a package, the partner striped
  TwoPackages,
};

// What a kept swap does to its two pieces and to the board.
struct SwapOutcome {
  // The partner's line made the special piece, so it is the one the resolution treats as dragged
  // (lastDraggedItem), and the dragged piece becomes lastSwitchedItem.
  bool partnerLeads = false;
  // The kind each piece is to become when its line is cleared; NONE leaves the piece as it is.
  ItemsTypes draggedMark = ItemsTypes::NONE;
  ItemsTypes partnerMark = ItemsTypes::NONE;
  // The piece was marked striped by the drag, and so keeps the drag's direction (which orients
  // the stripe the grouping of lines may give it later), also when a bomb mark then wins.
  bool draggedTakesDrag = false;
  bool partnerTakesDrag = false;
  SwapCombination combination = SwapCombination::None;
  // Two colour bombs run their own clearing sequence, which settles the board when it ends.
  bool startsSettling = true;
};

bool IsStripedKind(ItemsTypes kind);

// The swap's total score (matchesHere): both runs, one more when a colour bomb meets anything but
// an ingredient, one more when both pieces are special, and nothing at all for two ingredients.
int SwapScore(const SwapPieces& p);

// The dragged piece's own line is the special one (thisItemHaveMatch): at least 4 long while the
// partner's is shorter than 4.
bool DraggedLineLeads(const SwapPieces& p);

// Whether the swap is kept rather than slid back. The Hand boost lets any two pieces swap, but an
// ingredient still moves only when a real line results.
bool SwapAccepted(const SwapPieces& p, bool handBoost);

SwapCombination SwapCombinationOf(ItemsTypes dragged, ItemsTypes partner);

// The outcome of a kept swap. `drag` points from the target cell to where the dragged piece
// started: mainly sideways gives horizontal stripes, otherwise vertical ones.
SwapOutcome KeptSwapOutcome(const SwapPieces& p, DragVector drag);

}  // namespace bg
