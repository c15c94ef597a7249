#include "services/store/in_app_store.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace bg {

bool StandInStore::failPurchases = false;

namespace {

std::shared_ptr<InAppStore>& Installed() {
  static std::shared_ptr<InAppStore> store;
  return store;
}

}  // namespace

InAppStore& InAppStore::Current() {
  auto& store = Installed();
  if (!store) store = std::make_shared<StandInStore>();
  // The reference is good only while the store stays in place; fetch it anew rather than keep it
  // across Use.
  return *store;
}

void InAppStore::Use(std::shared_ptr<InAppStore> store) { Installed() = std::move(store); }

void StandInStore::BuyProduct(const StoreProduct& product, Done done) {
  GameObject* layer = FindObject("CanvasGlobal");
  GameObject* window = layer ? layer->Find("PurchaseConfirm") : nullptr;
  PurchaseQuestion* confirm = window ? window->GetComponent<PurchaseQuestion>() : nullptr;
  if (!confirm) {
    Debug::LogError("no purchase window \"PurchaseConfirm\" under \"CanvasGlobal\": " + product.id + " not bought");
    // Answered before BuyProduct returns, so callers must be ready for the callback at once.
    if (done) done(PurchaseResult::Failed);
    return;
  }
  // From here the window holds the callback and has to report the outcome.
  confirm->Ask(product, failPurchases, std::move(done));
}

}  // namespace bg
