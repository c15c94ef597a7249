#pragma once
// What the game asks of the platform's in-app store: to sell one gem pack for real money and to
// say how that ended. The game talks to whichever store is in place. Until a platform store is
// wired in, the one in place is a stand-in that charges nothing: it asks the player to confirm in
// the game's own window "PurchaseConfirm" (under "CanvasGlobal") and reports what they chose.
#include <functional>
#include <memory>
#include <string>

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

// The store of a game that has no platform store.
class StandInStore : public InAppStore {
 public:
  // A test setting: every purchase the player confirms fails, as a declined payment would.
  static bool failPurchases;
  void BuyProduct(const StoreProduct& product, Done done) override;
};

}  // namespace bg
