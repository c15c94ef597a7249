// libFuzzer target for the shops' catalogue: any text is read whole or refused with a reason, and
// a refused one leaves the catalogue it was read into as it was. What is accepted is what the shops
// can show and charge: six gem packs with their store ids, an offer for every boost in boost order,
// three packs each, and no amount below one or a price that is not a number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "progress/catalogue.h"

namespace {

bool Amount(int v) { return v >= 1 && v <= 1000000; }

bool Sound(const bg::Catalogue& c) {
  if (c.gemsProducts.size() != bg::Catalogue::kGemPacks || c.InAppIDs.size() != c.gemsProducts.size()) return false;
  if (c.boostProducts.size() != bg::Catalogue::kBoostKinds) return false;
  if (!Amount(c.FailedCost) || !Amount(c.ExtraFailedMoves) || !Amount(c.ExtraFailedSecs) || !Amount(c.CostIfRefill))
    return false;
  for (size_t i = 0; i < c.gemsProducts.size(); ++i) {
    const bg::GemProduct& g = c.gemsProducts[i];
    if (!Amount(g.count) || !std::isfinite(g.price) || g.price < 0 || c.InAppIDs[i].empty()) return false;
    // The label is what the player pays: it must be a dollar amount the button can hold.
    const std::string label = bg::DollarPrice(g.price);
    if (label.size() < 5 || label.size() > 11 || label[0] != '$') return false;
  }
  for (size_t t = 0; t < c.boostProducts.size(); ++t) {
    const bg::BoostProduct& b = c.boostProducts[t];
    if (static_cast<size_t>(b.type) != t || b.name.empty() || b.description.empty()) return false;
    for (size_t k = 0; k < 3; ++k)
      if (!Amount(b.count[k]) || !Amount(b.GemPrices[k])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (bg::Debug::SetEcho(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bg::Catalogue c;
  c.FailedCost = -7;  // a mark that a refused read must leave in place
  std::string error;
  if (bg::Catalogue::Parse(text, c, error)) {
    if (!Sound(c)) std::abort();
  } else if (error.empty() || c.FailedCost != -7 || !c.gemsProducts.empty() || !c.boostProducts.empty()) {
    std::abort();
  }
  return 0;
}
