#pragma once
// What the shops sell: the gem packs bought with real money and the boost packs bought with gems.
// The values come from the game's catalogue (catalogue.h), never from the code.
#include <array>
#include <string>

#include "engine/image.h"
#include "game/types.h"

namespace bg {

// One gem pack of the gem shop.
struct GemProduct {
  int count = 0;    // gems in the pack
  float price = 0;  // in dollars, as the shop shows it
};

// The offer of one boost in the boost shop: three packs of different sizes.
struct BoostProduct {
  BoostType type = BoostType::None;
  SpritePtr icon;                  // set by the scene from the art
  std::string name;                // localisation key of the boost's name
  std::string description;         // localisation key of what it does
  std::array<int, 3> count{};      // pack sizes
  std::array<int, 3> GemPrices{};  // gems for each pack
};

// A dollar price as the shop writes it: "$" and two decimals.
std::string DollarPrice(float price);

}  // namespace bg
