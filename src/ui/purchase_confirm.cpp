/*
 * Puts one purchase at a time to the player and reports the outcome through the callback given to
 * Ask. A held callback means a question is open: asking() tests for it, and Finish gives it up, so
 * each question is answered once.
 */
#include "ui/purchase_confirm.h"

#include <string>
#include <utility>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "localisation/localisation.h"
#include "progress/shop_products.h"
#include "progress/sound_base.h"
#include "ui/animation_manager.h"
#include "ui/popup_texts.h"

namespace bg {
namespace {

void SetShown(const Ref<GameObject>& g, bool show) {
  if (g) g->SetActive(show);
}

}  // namespace

void PurchaseConfirm::Ask(const StoreProduct& product, bool fails, InAppStore::Done done) {
  // The earlier caller must get its answer before its callback is overwritten.
  if (asking()) Finish(PurchaseResult::Cancelled);
  done_ = std::move(done);
  fails_ = fails;
  if (pack) pack->text = PopupText::WithNumber("StoreGems", product.gems);
  if (price) price->text = DollarPrice(product.price);
  if (message) message->text = Localisation::GetString("StoreConfirmText");
  SetShown(buyButton, true);
  SetShown(cancelButton, true);
  SetShown(okButton, false);
  Debug::Log("store: asking to buy " + product.id);
  gameObject()->SetActive(true);
}

void PurchaseConfirm::Confirm() {
  if (!asking()) return;
  if (!fails_) {
    // Finished before closing: if the window were disabled while still asking, OnDisable would
    // report the purchase as cancelled.
    Finish(PurchaseResult::Purchased);
    Close();
    return;
  }
  // The result is reported at once; the window stays open only to show the failure, and a later
  // Cancel just closes it.
  Finish(PurchaseResult::Failed);
  if (SoundBase::Instance) SoundBase::Instance->PlayOneShot("click");
  if (message) message->text = Localisation::GetString("PurchaseFailed");
  SetShown(buyButton, false);
  SetShown(cancelButton, false);
  SetShown(okButton, true);
}

void PurchaseConfirm::Cancel() {
  if (asking()) Finish(PurchaseResult::Cancelled);
  Close();
}

void PurchaseConfirm::OnDisable() {
  if (asking()) Finish(PurchaseResult::Cancelled);
}

void PurchaseConfirm::Finish(PurchaseResult result) {
  InAppStore::Done done = std::move(done_);
  // Cleared before the call, so that the callback may itself open a new question with Ask.
  done_ = nullptr;
  // Indexed by the result's number, so the order must follow PurchaseResult.
  static const char* const kNames[] = {"bought", "cancelled", "failed"};
  Debug::Log(std::string("store: purchase ") + kNames[static_cast<int>(result)]);
  if (done) done(result);
}

void PurchaseConfirm::Close() {
  if (auto* am = GetComponent<AnimationManager>())
    am->CloseMenu();
  else
    gameObject()->SetActive(false);
}

}  // namespace bg
