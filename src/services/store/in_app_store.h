#pragma once
// What the game asks of the platform's in-app store: to sell one gem pack for real money and to
// say how that ended. The game talks to whichever store is in place. Until a platform store is
// wired in, the one in place is a stand-in that charges nothing: it asks the player to confirm in
// the game's own window "PurchaseConfirm" (under "CanvasGlobal") and reports what they chose.
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"

namespace bg {

struct StoreProduct {
  std::string id;   // the store's product id
  int gems = 0;     // what the pack holds
  float price = 0;  // in dollars
};

enum class PurchaseResult { Purchased, Cancelled, Failed };

class InAppStore {
 public:
  using Done = std::function<void(PurchaseResult)>;
  virtual ~InAppStore() = default;
  // Starts buying `product`; `done` is called once, later or at once, with the outcome.
  virtual void BuyProduct(const StoreProduct& product, Done done) = 0;

  // The store in place (the stand-in unless another was put in place).
  static InAppStore& Current();
  // Puts a store in place; nullptr goes back to the stand-in.
  static void Use(std::shared_ptr<InAppStore> store);
};

// The stand-in's question in the game's own window; the screens draw it (ui/purchase_confirm.h).
class PurchaseQuestion : public Component {
 public:
  // Opens the window for one purchase; `fails` makes a confirmed purchase fail.
  virtual void Ask(const StoreProduct& product, bool fails, InAppStore::Done done) = 0;
};

// The store of a game that has no platform store.
class StandInStore : public InAppStore {
 public:
  // A test setting: every purchase the player confirms fails, as a declined payment would.
  static bool failPurchases;
  void BuyProduct(const StoreProduct& product, Done done) override;
};

}  // namespace bg
