// The shops as a player meets them: a boost with none left opens its shop and a pack bought there
// can be chosen, prices are the catalogue's whatever the labels say, too few gems lead to the gem
// shop, lives are refilled for gems, gem packs go through the store's confirmation, and a game
// that sells no gems shows no way to buy them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/ui_rect.h"
#include "localisation/localisation.h"
#include "platform/player_prefs.h"
#include "progress/boost_icon.h"
#include "progress/init_script.h"
#include "services/store/in_app_store.h"
#include "support/flow_game.h"
#include "support/hud_helpers.h"
#include "support/map_helpers.h"
#include "ui/mini_map.h"

namespace bg::testing {
namespace {

// The map's play window for level 1, opened and standing.
GameObject* OpenPlayWindow(FlowGame& f) {
  // A non-fatal check is used because a fatal gtest assertion needs a function returning void; a
  // failure is recorded and the window is still returned.
  EXPECT_TRUE(ChooseLevel(f.game(), 1));
  GameObject* menu = Window(f.world(), "MenuPlay");
  // Half a second lets the window finish opening. The test that taps during the opening calls
  // ChooseLevel itself, since this wait would hide what it looks for.
  f.game().RunSeconds(0.5);
  return menu;
}

// The tap and the half second after it go together, so callers can check windows opened or closed
// by the tap straight away. The fatal assertion leaves only this helper: the calling test carries
// on after a failed tap.
void Tap(FlowGame& f, GameObject* g) {
  ASSERT_TRUE(f.game().TapElement(g)) << (g ? g->name : "<missing>");
  f.game().RunSeconds(0.5);
}

// A null root is passed on to TextOf as a null object instead of being dereferenced here; the path
// is looked up from the root given.
std::string Label(GameObject* root, const std::string& path) { return TextOf(root ? root->Find(path) : nullptr); }

TEST(BoostShop, APreLevelBoostWithNoneOwnedOpensItsShopAndThePackBoughtThereCanBeChosen) {
  FlowGame f;
  GameObject* menu = OpenPlayWindow(f);
  GameObject* bombIcon = menu->Find("Image/Boost1");
  auto* icon = bombIcon->GetComponent<BoostIcon>();
  // The shop texts and the saved count checked below belong to this one boost, so the icon's type
  // is settled before anything is tapped.
  ASSERT_EQ(icon->type, BoostType::Colorful_bomb);
  // With none owned the icon shows its plus and hides the count; after the purchase the two are
  // expected to have changed places.
  EXPECT_TRUE(Shown(bombIcon->Find("Indicator/Plus")));
  EXPECT_FALSE(Shown(bombIcon->Find("Indicator/Image")));

  Tap(f, bombIcon);
  GameObject* shop = Window(f.world(), "BoostShop");
  ASSERT_TRUE(Shown(shop));
  EXPECT_EQ(Label(shop, "Image/Ribbon/Title"), Localisation::GetString("ColorfulBombName"));
  EXPECT_EQ(Label(shop, "Image/Description"), Localisation::GetString("ColorfulBombInfo"));
  EXPECT_EQ(Label(shop, "Image/BuyBoost1/Count"), "x3");
  EXPECT_EQ(Label(shop, "Image/BuyBoost1/Price"), "15");
  EXPECT_EQ(Label(shop, "Image/BuyBoost3/Count"), "x10");

  // What is charged is the catalogue's pack, not whatever its labels were made to say.
  shop->Find("Image/BuyBoost1/Price")->GetComponent<Text>()->text = "1";
  // Had the labels been believed, the player would pay 1 gem for 99 boosts; the checks below still
  // expect 15 gems for 3.
  shop->Find("Image/BuyBoost1/Count")->GetComponent<Text>()->text = "x99";
  Tap(f, shop->Find("Image/BuyBoost1"));
  // The game starts with 20 gems and the pack costs 15, which leaves 5.
  EXPECT_EQ(InitScript::Gems, 5);
  EXPECT_EQ(PlayerPrefs::GetInt("Colorful_bomb"), 3);
  EXPECT_FALSE(Shown(shop));
  EXPECT_EQ(Label(bombIcon, "Indicator/Image/Count"), "3");
  EXPECT_FALSE(Shown(bombIcon->Find("Indicator/Plus")));

  // Chosen for the coming start; a second tap changes nothing.
  EXPECT_EQ(f.lm()->boosts.BoostColorfullBomb, 0);
  // The first tap makes the choice. The second would show up a toggle, which clears the check, or
  // a counter, which takes the value to 2, or a shop opening again.
  for (int tap = 0; tap < 2; ++tap) {
    Tap(f, bombIcon);
    EXPECT_TRUE(icon->check);
    EXPECT_TRUE(Shown(bombIcon->Find("Indicator/Image/Check")));
    EXPECT_EQ(f.lm()->boosts.BoostColorfullBomb, 1);
    EXPECT_FALSE(Shown(shop));
  }
  EXPECT_EQ(PlayerPrefs::GetInt("Colorful_bomb"), 3) << "a choice is spent when the level starts";

  // The play window opened again starts without a choice.
  Tap(f, menu->Find("Image/Close"));
  ASSERT_FALSE(Shown(menu));
  // The returned window is not needed: the icon pointers taken at the start are read again, so the
  // test counts on the same window object being reopened.
  OpenPlayWindow(f);
  EXPECT_FALSE(icon->check);
  EXPECT_FALSE(Shown(bombIcon->Find("Indicator/Image/Check")));
  EXPECT_EQ(f.lm()->boosts.BoostColorfullBomb, 0);
}

TEST(BoostShop, APreLevelBoostChosenWhileThePlayWindowOpensIsKept) {
  FlowGame f([] { PlayerPrefs::SetInt("Packages", 1); });
  ASSERT_TRUE(ChooseLevel(f.game(), 1));
  GameObject* menu = Window(f.world(), "MenuPlay");
  // OpenPlayWindow is avoided here because it waits until the window stands; at 0.1 seconds the
  // choice must survive the rest of the opening.
  f.game().RunSeconds(0.1);  // the window is still popping in
  GameObject* packages = menu->Find("Image/Boost2");
  ASSERT_TRUE(f.game().TapElement(packages));
  f.game().RunSeconds(0.5);
  EXPECT_TRUE(packages->GetComponent<BoostIcon>()->check);
  EXPECT_TRUE(Shown(packages->Find("Indicator/Image/Check")));
  // The value is the number of pieces to convert, not the number owned: one package boost in stock
  // gives 5.
  EXPECT_EQ(f.lm()->boosts.BoostPackage, 5);
}

TEST(BoostShop, EachPreLevelBoostChosenConvertsItsNumberOfPieces) {
  FlowGame f([] {
    // One of each has to be in stock, because a tap on a boost with none left opens its shop
    // instead of choosing it.
    for (const char* key : {"Colorful_bomb", "Packages", "Stripes"}) PlayerPrefs::SetInt(key, 1);
  });
  GameObject* menu = OpenPlayWindow(f);
  for (int k = 1; k <= 3; ++k) Tap(f, menu->Find("Image/Boost" + std::to_string(k)));
  EXPECT_EQ(f.lm()->boosts.BoostColorfullBomb, 1);
  EXPECT_EQ(f.lm()->boosts.BoostPackage, 5);
  EXPECT_EQ(f.lm()->boosts.BoostStriped, 5);
}

TEST(BoostShop, TooFewGemsForAPackOpenTheGemShopAndBuyNothing) {
  FlowGame f;
  GameObject* menu = OpenPlayWindow(f);
  Tap(f, menu->Find("Image/Boost1"));
  GameObject* shop = Window(f.world(), "BoostShop");
  Tap(f, shop->Find("Image/BuyBoost3"));  // 40 gems, with 20
  EXPECT_TRUE(Shown(Window(f.world(), "GemsShop")));
  EXPECT_TRUE(Shown(shop)) << "the offer waits while gems are bought";
  EXPECT_EQ(InitScript::Gems, 20);
  EXPECT_EQ(PlayerPrefs::GetInt("Colorful_bomb"), 0);
}

// The two cases sit on either side of the price of 12: with 11 gems the player is one short, with
// 12 there is exactly enough and nothing remains.
TEST(LifeShop, ARefillTakesItsPriceInGemsOrSendsThePlayerForGems) {
  const struct {
    int gems;
    bool refilled;
  } cases[] = {{11, false}, {12, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gems);
    FlowGame f([&c] {
      PlayerPrefs::SetInt("Lauched", 1);
      PlayerPrefs::SetInt("Lifes", 2);
      PlayerPrefs::SetInt("Gems", c.gems);
    });
    ASSERT_TRUE(f.game().TapElement(FindUI(f.world(), "MapCanvas", "LifesPill")));
    f.game().RunSeconds(0.5);
    GameObject* shop = Window(f.world(), "LiveShop");
    ASSERT_TRUE(Shown(shop));
    EXPECT_EQ(Label(shop, "Image/BuyLife/Price"), "12");
    Tap(f, shop->Find("Image/BuyLife"));
    // A refill goes to the full five lives whatever was left, here from 2 to 5, rather than adding
    // one.
    EXPECT_EQ(InitScript::Lifes, c.refilled ? 5 : 2);
    EXPECT_EQ(InitScript::Gems, c.refilled ? 0 : c.gems);
    EXPECT_EQ(Shown(Window(f.world(), "GemsShop")), !c.refilled);
    // When the gems do not suffice, the life shop stays open along with the gem shop; after a
    // refill neither is showing.
    EXPECT_EQ(Shown(shop), !c.refilled);
  }
}

TEST(LifeShop, OpensOnlyWhileALifeIsMissing) {
  FlowGame f;
  ASSERT_EQ(InitScript::Lifes, 5);
  ASSERT_TRUE(f.game().TapElement(FindUI(f.world(), "MapCanvas", "LifesPill")));
  EXPECT_FALSE(Shown(Window(f.world(), "LiveShop")));
}

// A store that answers at once as the test says, keeping what it was asked to sell.
class RecordingStore : public InAppStore {
 public:
  // The request is noted before the callback runs, and the callback runs before this call returns,
  // so a test sees the outcome without waiting for a store.
  void BuyProduct(const StoreProduct& product, Done done) override {
    asked.push_back(product);
    done(answer);
  }
  std::vector<StoreProduct> asked;
  // Read at each purchase, so a test can change it between two taps to make the next one fail.
  PurchaseResult answer = PurchaseResult::Purchased;
};

// Puts a recording store in place for as long as the object lives. Declare it ahead of the
// FlowGame: locals are destroyed in reverse order, so the game is gone before the store is
// withdrawn. The test keeps its own shared pointer to read what was asked.
struct StoreInPlace {
  std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
  StoreInPlace() { InAppStore::Use(store); }
  ~StoreInPlace() { InAppStore::Use(nullptr); }
};

// Starts from the map, where the gem counter is the way in. The checks are non-fatal because the
// window has to be returned.
GameObject* OpenGemShop(FlowGame& f) {
  EXPECT_TRUE(f.game().TapElement(FindUI(f.world(), "MapCanvas", "GemsPill")));
  f.game().RunSeconds(0.5);
  GameObject* shop = Window(f.world(), "GemsShop");
  EXPECT_TRUE(Shown(shop));
  return shop;
}

TEST(GemShop, EachPackIsTheCatalogueOneAndTheStoreSellsThePackPressed) {
  StoreInPlace store;
  FlowGame f;
  LogCapture log;
  GameObject* shop = OpenGemShop(f);
  EXPECT_EQ(Label(shop, "Image/Pack1/Count"), "10");
  EXPECT_EQ(Label(shop, "Image/Pack1/Buy/Price"), "$0.99");
  EXPECT_EQ(Label(shop, "Image/Pack6/Count"), "1500");
  EXPECT_EQ(Label(shop, "Image/Pack6/Buy/Price"), "$69.99");

  // The count label is falsified before the tap; the store must still be asked for the catalogue's
  // 650 gems.
  shop->Find("Image/Pack5/Count")->GetComponent<Text>()->text = "x 99999";
  Tap(f, shop->Find("Image/Pack5/Buy"));
  ASSERT_EQ(store.store->asked.size(), 1u);
  EXPECT_EQ(store.store->asked[0].id, "berrygrove.gems.650");
  EXPECT_EQ(store.store->asked[0].gems, 650);
  EXPECT_FLOAT_EQ(store.store->asked[0].price, 34.99f);
  EXPECT_EQ(InitScript::Gems, 20 + 650);
  // No gems may be left waiting once the store has answered; the same holds after the failed
  // purchase at the end.
  EXPECT_EQ(InitScript::waitedPurchaseGems, 0);
  EXPECT_FALSE(Shown(shop));
  // This line is expected only after the next purchase, that of pack 1, so the log must still be
  // without it here.
  EXPECT_FALSE(log.Contains("Purachase id:"));

  OpenGemShop(f);
  Tap(f, shop->Find("Image/Pack1/Buy"));
  EXPECT_TRUE(log.Contains("Purachase id:berrygrove.gems.10"));
  EXPECT_EQ(InitScript::Gems, 20 + 650 + 10);

  // The earlier two purchases brought the total to 680, and a refused one must leave it there.
  store.store->answer = PurchaseResult::Failed;
  OpenGemShop(f);
  Tap(f, shop->Find("Image/Pack1/Buy"));
  EXPECT_EQ(InitScript::Gems, 20 + 650 + 10);
  EXPECT_EQ(InitScript::waitedPurchaseGems, 0);
}

// No recording store is installed here, so the purchase passes through the confirmation window.
// Each case plays one way of answering it in a new game that starts with 20 gems.
TEST(GemShop, TheTestStoreAsksFirstAndGrantsOnlyWhatWentThrough) {
  enum class Answer { Buy, Cancel, BackKey, BuyButFails };
  const struct {
    const char* what;
    Answer answer;
    int gemsAfter;
  } cases[] = {{"bought", Answer::Buy, 140},
               {"cancelled", Answer::Cancel, 20},
               {"back key", Answer::BackKey, 20},
               {"payment fails", Answer::BuyButFails, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag is static and outlives each game, so every case sets it anew, to false as well as
    // to true.
    StandInStore::failPurchases = c.answer == Answer::BuyButFails;
    FlowGame f;
    GameObject* shop = OpenGemShop(f);
    Tap(f, shop->Find("Image/Pack3/Buy"));
    GameObject* ask = Window(f.world(), "PurchaseConfirm");
    ASSERT_TRUE(Shown(ask));
    EXPECT_FALSE(Shown(shop));
    EXPECT_EQ(Label(ask, "Image/Pack"), "120 gems");
    EXPECT_EQ(Label(ask, "Image/Price"), "$7.99");
    EXPECT_EQ(InitScript::Gems, 20) << "nothing arrives before the player confirms";
    switch (c.answer) {
      case Answer::Buy:
      // Both cases press the same button; only the flag set above makes the payment fail. A
      // payment that goes through gives 20 + 120 = 140 gems.
      case Answer::BuyButFails: Tap(f, ask->Find("Image/Buy")); break;
      case Answer::Cancel: Tap(f, ask->Find("Image/Cancel")); break;
      case Answer::BackKey:
        f.game().PressKey(KeyCode::Escape);
        // PressKey does not wait as Tap does, so the window gets its half second here.
        f.game().RunSeconds(0.5);
        break;
    }
    EXPECT_EQ(InitScript::Gems, c.gemsAfter);
    EXPECT_EQ(InitScript::waitedPurchaseGems, 0);
    // Only a failed payment keeps the window open, with its buy button gone; the other three
    // answers have closed it by now.
    if (c.answer == Answer::BuyButFails) {
      // The window says so and waits to be put away.
      EXPECT_TRUE(Shown(ask));
      EXPECT_EQ(Label(ask, "Image/Message"), Localisation::GetString("PurchaseFailed"));
      EXPECT_FALSE(Shown(ask->Find("Image/Buy")));
      Tap(f, ask->Find("Image/Ok"));
    }
    EXPECT_FALSE(Shown(ask));
    // The saved number must agree with the one in memory, so that a reload neither loses nor adds
    // gems.
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), c.gemsAfter);
  }
  // Later tests share this static flag and would otherwise inherit the last case's failing store.
  StandInStore::failPurchases = false;
}

TEST(InApps, WithGemsNotSoldNoWindowOffersToBuyAnything) {
  FlowGame f;
  // Switched off before the first window opens, so each window below is opened with the flag
  // already down.
  f.lm()->boosts.enableInApps = false;
  GameObject* menu = OpenPlayWindow(f);
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(Shown(menu->Find("Image/Boost" + std::to_string(k)))) << k;

  // The life shop opens only while a life is missing, and the game starts with all five.
  InitScript::Instance->SpendLife(1);
  Tap(f, menu->Find("Image/Close"));
  // The play window and the mini map are both put away before the lives counter on the map is
  // tapped.
  MiniMap::Instance->CloseMiniMap();
  f.game().RunSeconds(0.5);
  ASSERT_TRUE(f.game().TapElement(FindUI(f.world(), "MapCanvas", "LifesPill")));
  f.game().RunSeconds(0.5);
  GameObject* lifeShop = Window(f.world(), "LiveShop");
  ASSERT_TRUE(Shown(lifeShop));
  EXPECT_FALSE(Shown(lifeShop->Find("Image/BuyLife")));
  EXPECT_TRUE(Shown(lifeShop->Find("Image/Video")));
  Tap(f, lifeShop->Find("Image/Close"));

  ASSERT_TRUE(f.game().TapElement(FindUI(f.world(), "MapCanvas", "GemsPill")));
  EXPECT_FALSE(Shown(Window(f.world(), "GemsShop")));
  // The gem counter says nothing of buying; the lives still come for a video.
  EXPECT_FALSE(Shown(FindUI(f.world(), "MapCanvas", "GemsPill")->Find("Plus")));
  EXPECT_TRUE(Shown(FindUI(f.world(), "MapCanvas", "LifesPill")->Find("Plus")));

  // In a level: the boost bar is empty and the failure offer has no continue for gems.
  f.game().session().OpenLevelDirect(1);
  f.game().RunSeconds(1);
  for (const auto& icon : f.lm()->boosts.InGameBoosts) EXPECT_FALSE(Shown(icon->gameObject())) << ToString(icon->type);
  // The state is set directly instead of playing the level to a loss, and the offer is expected to
  // show at once.
  f.lm()->gameStatus(GameState::PreFailed);
  GameObject* offer = Window(f.world(), "PreFailed");
  ASSERT_TRUE(Shown(offer));
  EXPECT_FALSE(Shown(offer->Find("Buy")));
  EXPECT_TRUE(Shown(offer->Find("Video")));
}

// ---- one purchase, one charge

// Two taps of one finger on the place where `button` is, the second `gap` seconds after the
// first, whatever lies there by then; then the windows are given time to settle.
void TapTwice(FlowGame& f, GameObject* button, double gap) {
  // The place is worked out once, before the first tap, so the second lands on the same spot even
  // if the button has moved or gone.
  UIRect r{};
  ASSERT_TRUE(button && ComputeUIRect(f.world(), button, r)) << (button ? button->name : "<missing>");
  // The rectangle and the pointer measure height from opposite edges of the screen, hence the
  // subtraction.
  const Vector2 p{(r.x0 + r.x1) / 2, f.world().screenHeight - (r.y0 + r.y1) / 2};
  // Seconds become frames at 60 a second, rounded to the nearest: 0.04 gives 2, 0.05 gives 3, 0.1
  // gives 6 and 0.2 gives 12.
  const int apart = static_cast<int>(gap * 60 + 0.5);
  for (int tap = 0; tap < 2; ++tap) {
    f.world().input.Press(p);
    f.game().RunFrame();
    f.world().input.Release(p);
    f.game().RunFrame();
    // The press and the release have already taken two frames of the gap, so 0.2 seconds leaves 10
    // to run and 0.04 leaves none. A gap shorter than two frames would make this negative.
    if (tap == 0) f.game().RunFrames(apart - 2);
  }
  f.game().RunSeconds(1);
}

// Every case starts with enough for a second charge, or a double one would go unnoticed. Two boost
// packs would take 40 gems down to 10 instead of 25, and two refills 30 down to 6 instead of 18.
TEST(OnePurchaseOneCharge, TwoQuickTapsOnAButtonThatSpendsChargeOnce) {
  struct Case {
    const char* what;
    int gems, lives;
    std::function<GameObject*(FlowGame&)> open;  // the button, in its window standing open
    int gemsAfter, livesAfter;
    const char* boost;  // the boost bought, and how many there are after
    int boostsAfter;
  };
  const Case cases[] = {
      {"a boost pack", 40, 5,
       [](FlowGame& f) {
         GameObject* menu = OpenPlayWindow(f);
         Tap(f, menu->Find("Image/Boost1"));
         return Window(f.world(), "BoostShop")->Find("Image/BuyBoost1");
       },
       25, 5, "Colorful_bomb", 3},
      {"the life refill", 30, 2,
       [](FlowGame& f) {
         EXPECT_TRUE(f.game().TapElement(FindUI(f.world(), "MapCanvas", "LifesPill")));
         f.game().RunSeconds(0.5);
         return Window(f.world(), "LiveShop")->Find("Image/BuyLife");
       },
       18, 5, nullptr, 0},
      {"the play button", 20, 5, [](FlowGame& f) { return OpenPlayWindow(f)->Find("Image/Play"); }, 20, 4, nullptr, 0},
      {"the failure offer's continue", 30, 5,
       [](FlowGame& f) {
         f.game().session().OpenLevelDirect(1);
         f.game().RunSeconds(1);
         // Running out the limit and asking for the verdict leads to the failure offer by the
         // game's own check, without playing any moves.
         f.lm()->level.Limit = 0;
         f.lm()->CheckWinLose();
         f.game().RunSeconds(0.6);
         GameObject* offer = Window(f.world(), "PreFailed");
         EXPECT_TRUE(Held(offer));
         return offer->Find("Buy");
       },
       18, 5, nullptr, 0},
  };
  for (const Case& c : cases)
    for (const double gap : {0.04, 0.05, 0.1, 0.2}) {
      SCOPED_TRACE(std::string(c.what) + ", taps " + std::to_string(gap) + " s apart");
      // Each pairing of case and gap gets a new game with its own saved gems and lives, so no
      // charge carries over.
      FlowGame f([&c] {
        PlayerPrefs::SetInt("Lauched", 1);
        PlayerPrefs::SetInt("Gems", c.gems);
        PlayerPrefs::SetInt("Lifes", c.lives);
      });
      GameObject* button = c.open(f);
      TapTwice(f, button, gap);
      EXPECT_EQ(InitScript::Gems, c.gemsAfter);
      EXPECT_EQ(PlayerPrefs::GetInt("Gems"), c.gemsAfter);
      EXPECT_EQ(InitScript::Lifes, c.livesAfter);
      // Cases that buy no boost have a null key, which must not be looked up.
      if (c.boost) {
        EXPECT_EQ(PlayerPrefs::GetInt(c.boost), c.boostsAfter);
      }
    }
}

TEST(OnePurchaseOneCharge, TwoQuickTapsOnAGemPackAskTheStoreOnceAndConfirmNothing) {
  for (const double gap : {0.04, 0.05, 0.1, 0.2}) {
    SCOPED_TRACE(gap);
    {
      // The inner block ends the recording store's life before the second game starts, so that
      // game meets the test store and its question.
      StoreInPlace store;
      FlowGame f;
      // One sale of pack 1 gives 20 + 10 = 30 gems; a second would give 40 and a second entry in
      // the list.
      TapTwice(f, OpenGemShop(f)->Find("Image/Pack1/Buy"), gap);
      EXPECT_EQ(store.store->asked.size(), 1u);
      EXPECT_EQ(InitScript::Gems, 30);
    }
    // The test store's question comes up where the finger is: the second tap is no answer to it.
    FlowGame f;
    // Each pack's button lies in its own place, so the second tap falls on a different part of the
    // question each time; all six are tried to cover its buttons.
    for (int k = 1; k <= 6; ++k) {
      TapTwice(f, OpenGemShop(f)->Find("Image/Pack" + std::to_string(k) + "/Buy"), gap);
      GameObject* ask = Window(f.world(), "PurchaseConfirm");
      EXPECT_TRUE(Shown(ask)) << k;
      EXPECT_EQ(InitScript::Gems, 20) << k;
      // Cancelling closes the question and leaves the 20 gems untouched, which the next pack's
      // check relies on.
      Tap(f, ask->Find("Image/Cancel"));
    }
  }
}

}  // namespace
}  // namespace bg::testing
