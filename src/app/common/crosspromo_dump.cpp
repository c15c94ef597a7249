/*
 * CrosspromoDump reads the live objects held by Crosspromo::Main and turns them into one ordered
 * JSON object. The open panel is settled first, and the entries, banner and two flags are then
 * read from it; the coin, push offer and reports do not depend on it. What is absent or inactive
 * still gets its key, as null, false or an empty array, so a dump has the same top-level keys in
 * the same order each time.
 */
#include "app/common/crosspromo_dump.h"

#include "engine/game_object.h"
#include "engine/text.h"
#include "services/crosspromo/coin.h"
#include "services/crosspromo/crosslinks.h"
#include "services/crosspromo/crosspromo.h"
#include "services/crosspromo/push_campaigns.h"
#include "services/crosspromo/reports.h"

namespace bg {
namespace {

using namespace Crosspromo;

// Appends to `out`, so two calls can build one list; a null list adds nothing. Children already
// destroyed but still listed are passed over, as are those without an app panel component.
void AddEntries(const GameObject* list, nlohmann::ordered_json& out) {
  if (!list) return;
  for (const GameObject* child : list->children()) {
    if (child->destroyed()) continue;
    const auto* app = child->GetComponent<CrossLinksAppPanel>();
    if (!app) continue;
    const auto* name = app->AppName ? app->AppName->GetComponent<Text>() : nullptr;
    out.push_back({{"name", name ? name->text : ""}, {"bundle", app->BundleName}, {"object", child->name}});
  }
}

}  // namespace

nlohmann::ordered_json CrosspromoDump() {
  nlohmann::ordered_json j;
  const Coin* coin = Main::TandelCoin.get();
  // Both arms are spelled out as JSON values because the conditional operator needs one common
  // type for the name and the null.
  j["coin"] = coin && coin->gameObject()->activeInHierarchy()
                  ? nlohmann::ordered_json(CoinStateName(coin->CurrentState))
                  : nlohmann::ordered_json(nullptr);
  const GameObject* panel = nullptr;
  const char* which = nullptr;
  // The vertical panel is asked first, so it is the one reported should both be active.
  if (Main::CrosslinksVertical && Main::CrosslinksVertical->activeInHierarchy()) {
    panel = Main::CrosslinksVertical.get();
    which = "vertical";
  } else if (Main::CrosslinksHorizontal && Main::CrosslinksHorizontal->activeInHierarchy()) {
    panel = Main::CrosslinksHorizontal.get();
    which = "horizontal";
  }
  j["panel"] = which ? nlohmann::ordered_json(which) : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  nlohmann::ordered_json banner = nullptr;
  bool loading = false, noConnection = false;
  if (const auto* links = panel ? panel->GetComponent<CrossLinks>() : nullptr) {
    // Apps in the side table come before those of the main container in the output.
    if (const auto* hack = panel->GetComponent<HorizontalLayoutHack>()) AddEntries(hack->SideAppsTable.get(), entries);
    AddEntries(links->AppsContainer.get(), entries);
    const auto* b = links->BannerPanel ? links->BannerPanel->GetComponent<BannerPanel>() : nullptr;
    if (b && !b->BundleName.empty()) banner = b->BundleName;
    loading = links->LoadingAnimation && links->LoadingAnimation->activeSelf();
    noConnection = links->NoConnection && links->NoConnection->activeSelf();
  }
  j["entries"] = entries;
  j["banner"] = banner;
  j["loading"] = loading;
  j["noConnection"] = noConnection;
  nlohmann::ordered_json push = nullptr;
  if (Main::PushMessages) {
    for (const auto* p : Main::PushMessages->GetComponentsInChildren<PushPanel>()) {
      // Each active panel overwrites the one before, so with several on screen the last one
      // visited is reported.
      if (p->gameObject()->activeInHierarchy() && !p->gameObject()->destroyed()) push = p->PushCampaignId;
    }
  }
  j["push"] = push;
  nlohmann::ordered_json reports = nlohmann::ordered_json::array();
  for (const Reports::Sent& r : Reports::TakeSent()) {
    nlohmann::ordered_json one = {{"type", ReportTypeName(r.type)}};
    if (!r.extra.empty()) one["extra"] = r.extra;
    reports.push_back(one);
  }
  j["reports"] = reports;
  return j;
}

}  // namespace bg
