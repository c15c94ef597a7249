#pragma once
// The stand-in store's question to the player ("PurchaseConfirm" under "CanvasGlobal"): the gem
// pack and its price, with Buy and Cancel. Buying ends the purchase as bought (or, with the store's
// failure setting, as failed, which the window then says); cancelling, or the window put away any
// other way while it asks, ends it as cancelled. No money is charged by it.
#include "engine/object.h"
#include "services/store/in_app_store.h"

namespace bg {

class GameObject;
class Text;

class PurchaseConfirm : public PurchaseQuestion {
 public:
  Ref<Text> pack;     // "120 gems"
  Ref<Text> price;    // "$7.99"
  Ref<Text> message;  // the question, or why the purchase failed
  Ref<GameObject> buyButton, cancelButton, okButton;

  // Opens the window for one purchase; a purchase still waiting is cancelled first.
  void Ask(const StoreProduct& product, bool fails, InAppStore::Done done) override;
  void Confirm();
  void Cancel();
  bool asking() const { return static_cast<bool>(done_); }

  void OnDisable() override;

 private:
  void Finish(PurchaseResult result);
  void Close();
  InAppStore::Done done_;
  bool fails_ = false;
};

}  // namespace bg
