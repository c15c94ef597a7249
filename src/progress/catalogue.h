#pragma once
// The game's catalogue: the resource "Catalogue" (resources/Catalogue.xml) holds every price and
// pack size the shops use, the cost and reward of a continue after a failed level, and whether gems
// are sold at all. Designers change prices there; the code only reads them.
//
//   <Catalogue enableInApps="true">
//     <Continue cost="12" extraMoves="5" extraSeconds="30"/>
//     <LifeRefill cost="12"/>
//     <GemPacks>   six of <Pack count="10" price="0.99" id="store product id"/>   </GemPacks>
//     <Boosts>     eight of <Boost type="Bomb" name="KEY" description="KEY">
//                    three of <Pack count="3" gems="8"/>
//                  </Boost>, one per boost kind   </Boosts>
//   </Catalogue>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/shop_products.h"

namespace bg {

struct Catalogue {
  static constexpr const char* kResource = "Catalogue";
  static constexpr int kGemPacks = 6;
  static constexpr int kBoostKinds = 8;

  bool enableInApps = false;
  int FailedCost = 0;                       // gems for a continue after a failed level
  int ExtraFailedMoves = 0;                 // what a continue adds on a moves level
  int ExtraFailedSecs = 0;                  // ... and on a timed level
  int CostIfRefill = 0;                     // gems for a full set of lives
  std::vector<GemProduct> gemsProducts;     // in shop order
  std::vector<std::string> InAppIDs;        // the store's product id of each gem pack
  std::vector<BoostProduct> boostProducts;  // in BoostType order, without pictures

  // Reads a catalogue; false with what is wrong in `error` (then `out` is left as it was).
  static bool Parse(std::string_view xml, Catalogue& out, std::string& error);
  // Reads the shipped catalogue; nothing, with the error in the log, when it is missing or wrong.
  // A game without its catalogue sells nothing: a price is never made up.
  static std::optional<Catalogue> Load();
};

}  // namespace bg
