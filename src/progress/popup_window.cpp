#include "progress/popup_window.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "services/ads/house_ads.h"
#include "services/ads/manager_advertising.h"

namespace bg {

bool PopupWindow::PopupClosedByEscape = false;

GameObject* FindPopup(const char* layer, const char* name) {
  GameObject* l = FindObject(layer);
  return l ? l->Find(name) : nullptr;
}

bool ShowPopup(const char* name) {
  GameObject* g = FindPopup("CanvasGlobal", name);
  if (!g) return false;
  g->SetActive(true);
  return true;
}

bool PopupOpen(const char* name) {
  GameObject* g = FindPopup("CanvasGlobal", name);
  return g && g->activeSelf();
}

bool AnyPopupOpen() {
  if (GameObject* layer = FindObject("CanvasGlobal"))
    for (GameObject* w : layer->children())
      // A notice low on the screen is not a window: the game goes on beneath it.
      if (w->activeSelf() && w->GetComponent<PopupWindow>()) return true;
  return false;
}

bool ShopOpen() {
  for (const char* name : {"BoostShop", "LiveShop", "GemsShop", "PurchaseConfirm"})
    if (PopupOpen(name)) return true;
  // A video asked for in a shop or the failure offer, the question before it and any full-screen ad
  // stand over the board as a shop does: their seconds are not the level's.
  if (const ManagerAdvertising* ads = ManagerAdvertising::instance;
      ads && (ads->sequencesRunning() > 0 || ads->offerShown()))
    return true;
  return ShowingHouseAd() != nullptr;
}

}  // namespace bg
