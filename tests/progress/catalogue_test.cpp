// The catalogue: the shipped file is complete, and a file with anything wrong is refused whole.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"
#include "progress/catalogue.h"

namespace bg {
namespace {

TEST(Catalogue, TheShippedCatalogueSellsEveryPackAndBoost) {
  // The resource root is static state, so it is copied here and put back right after loading. The
  // restore comes before ASSERT_TRUE because a failed ASSERT returns from the test at once and
  // would leave the changed root to later tests.
  const std::string oldRoot = Resources::Root();
  Resources::SetRoot(Resources::FindDefaultRoot(nullptr));
  const std::optional<Catalogue> c = Catalogue::Load();
  Resources::SetRoot(oldRoot);
  ASSERT_TRUE(c.has_value());
  EXPECT_TRUE(c->enableInApps);
  EXPECT_GT(c->FailedCost, 0);
  // Both sizes are asserted, not just expected, since the loop below indexes gemsProducts up to 5
  // and would read past the end of a shorter list.
  ASSERT_EQ(c->gemsProducts.size(), 6u);
  ASSERT_EQ(c->InAppIDs.size(), 6u);
  // A set drops duplicates, so six ids with one repeated would give 5.
  EXPECT_EQ(std::set<std::string>(c->InAppIDs.begin(), c->InAppIDs.end()).size(), 6u) << "one store id per pack";
  for (size_t i = 1; i < 6; ++i) {
    // A bigger pack holds more gems and costs more.
    EXPECT_GT(c->gemsProducts[i].count, c->gemsProducts[i - 1].count);
    EXPECT_GT(c->gemsProducts[i].price, c->gemsProducts[i - 1].price);
  }
  ASSERT_EQ(c->boostProducts.size(), 8u);
  for (int t = 0; t < 8; ++t) {
    const BoostProduct& b = c->boostProducts[static_cast<size_t>(t)];
    // The enum value is the index: entry t must hold the boost whose type is t.
    EXPECT_EQ(b.type, static_cast<BoostType>(t));
    EXPECT_FALSE(b.name.empty());
    EXPECT_FALSE(b.description.empty());
  }
}

// A valid file that most refusal cases alter in one place. Random_color alone has the counts 7, 9
// and 11, so an edit of its packs finds only that boost, while pack text shared by the other seven
// would match at ExtraMoves first.
const char* kGood = R"(<Catalogue enableInApps="false">
  <Continue cost="9" extraMoves="4" extraSeconds="20"/>
  <LifeRefill cost="7"/>
  <GemPacks>
    <Pack count="1" price="0.5" id="a"/><Pack count="2" price="1" id="b"/><Pack count="3" price="1.5" id="c"/>
    <Pack count="4" price="2" id="d"/><Pack count="5" price="2.5" id="e"/><Pack count="6" price="3" id="f"/>
  </GemPacks>
  <Boosts>
    <Boost type="ExtraMoves" name="N" description="D"><Pack count="1" gems="2"/><Pack count="3" gems="4"/><Pack count="5" gems="6"/></Boost>
    <Boost type="Packages" name="N" description="D"><Pack count="1" gems="2"/><Pack count="3" gems="4"/><Pack count="5" gems="6"/></Boost>
    <Boost type="Stripes" name="N" description="D"><Pack count="1" gems="2"/><Pack count="3" gems="4"/><Pack count="5" gems="6"/></Boost>
    <Boost type="ExtraTime" name="N" description="D"><Pack count="1" gems="2"/><Pack count="3" gems="4"/><Pack count="5" gems="6"/></Boost>
    <Boost type="Bomb" name="N" description="D"><Pack count="1" gems="2"/><Pack count="3" gems="4"/><Pack count="5" gems="6"/></Boost>
    <Boost type="Colorful_bomb" name="N" description="D"><Pack count="1" gems="2"/><Pack count="3" gems="4"/><Pack count="5" gems="6"/></Boost>
    <Boost type="Hand" name="N" description="D"><Pack count="1" gems="2"/><Pack count="3" gems="4"/><Pack count="5" gems="6"/></Boost>
    <Boost type="Random_color" name="N" description="D"><Pack count="7" gems="8"/><Pack count="9" gems="10"/><Pack count="11" gems="12"/></Boost>
  </Boosts>
</Catalogue>)";

// Changes only the first match. If the pattern is absent, the EXPECT names it and the text comes
// back unchanged; without that check a mistyped pattern would hand Parse a valid file and the case
// would fail without pointing at the cause.
std::string Replaced(std::string s, const std::string& what, const std::string& with) {
  const size_t at = s.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) s.replace(at, what.size(), with);
  return s;
}

TEST(Catalogue, ReadsEveryValue) {
  Catalogue c;
  std::string error;
  ASSERT_TRUE(Catalogue::Parse(kGood, c, error)) << error;
  EXPECT_FALSE(c.enableInApps);
  EXPECT_EQ(c.FailedCost, 9);
  EXPECT_EQ(c.ExtraFailedMoves, 4);
  EXPECT_EQ(c.ExtraFailedSecs, 20);
  EXPECT_EQ(c.CostIfRefill, 7);
  EXPECT_EQ(c.gemsProducts[2].count, 3);
  EXPECT_FLOAT_EQ(c.gemsProducts[2].price, 1.5f);
  EXPECT_EQ(c.InAppIDs[5], "f");
  const BoostProduct& last = c.boostProducts[7];
  // Counts and gem prices are parallel arrays: pack i gives count[i] for GemPrices[i] gems, so the
  // second pack gives 9 for 10.
  EXPECT_EQ(last.count, (std::array<int, 3>{7, 9, 11}));
  EXPECT_EQ(last.GemPrices, (std::array<int, 3>{8, 10, 12}));
  EXPECT_EQ(DollarPrice(1.5f), "$1.50");
}

TEST(Catalogue, AnythingWrongRefusesTheWholeFile) {
  // Each row pairs a bad text with a fragment its error must contain. Turning Hand into Bomb
  // leaves Bomb twice and Hand missing; the row expects the duplicate to be reported.
  const struct {
    const char* what;
    std::string xml;
    const char* says;
  } cases[] = {
      {"not xml", "<Catalogue", "not XML"},
      {"another root", "<Shop/>", "not <Catalogue>"},
      {"in-app switch", Replaced(kGood, "enableInApps=\"false\"", "enableInApps=\"no\""),
       "enableInApps must be true or false"},
      {"no continue", Replaced(kGood, "<Continue cost=\"9\" extraMoves=\"4\" extraSeconds=\"20\"/>", ""),
       "no <Continue>"},
      {"a cost with letters", Replaced(kGood, "cost=\"9\"", "cost=\"9x\""), "cost \"9x\" is not a whole number"},
      {"a free refill", Replaced(kGood, "cost=\"7\"", "cost=\"0\""), "cost \"0\""},
      {"a negative price", Replaced(kGood, "price=\"0.5\"", "price=\"-1\""), "price \"-1\""},
      {"a pack without its id", Replaced(kGood, " id=\"a\"", ""), "no id"},
      {"five packs", Replaced(kGood, "<Pack count=\"1\" price=\"0.5\" id=\"a\"/>", ""), "holds 5 packs"},
      {"an unknown boost", Replaced(kGood, "type=\"Hand\"", "type=\"Glove\""), "\"Glove\" is not a boost"},
      {"a boost twice", Replaced(kGood, "type=\"Hand\"", "type=\"Bomb\""), "Bomb is offered twice"},
      {"a boost missing",
       Replaced(kGood,
                "<Boost type=\"Hand\" name=\"N\" description=\"D\"><Pack count=\"1\" gems=\"2\"/><Pack count=\"3\" "
                "gems=\"4\"/><Pack count=\"5\" gems=\"6\"/></Boost>",
                ""),
       "no offer for the boost Hand"},
      {"two packs", Replaced(kGood, "<Pack count=\"11\" gems=\"12\"/>", ""), "offers 2 packs"},
      {"four packs",
       Replaced(kGood, "<Pack count=\"11\" gems=\"12\"/>",
                "<Pack count=\"11\" gems=\"12\"/><Pack count=\"1\" gems=\"1\"/>"),
       "more than three"},
      {"a pack of none", Replaced(kGood, "<Pack count=\"7\"", "<Pack count=\"0\""), "count \"0\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Catalogue out;
    // The valid text has a cost of 9, so 99 reveals an early write. In the last row the bad count
    // sits in the last boost, after the Continue element; had Parse filled out while reading,
    // FailedCost would already be 9.
    out.FailedCost = 99;
    std::string error;
    EXPECT_FALSE(Catalogue::Parse(c.xml, out, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(out.FailedCost, 99) << "a refused file leaves what was there";
  }
}

}  // namespace
}  // namespace bg
