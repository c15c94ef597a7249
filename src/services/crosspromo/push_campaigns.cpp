/*
 * Picks the first campaign of the downloaded feed that its stored show count and last showing
 * allow, and runs the panel that offers it. PushCampaigns subscribes to the downloader, requests
 * the feed, and on its arrival asks the campaigns in feed order, fills the panel from the first
 * that agrees and unsubscribes. The panel then reports the showing and ends by opening the link or
 * by flying away. Counts and times are kept in PlayerPrefs under the campaign id, so they outlast
 * a run.
 */
#include "services/crosspromo/push_campaigns.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui_image.h"
#include "engine/world.h"
#include "platform/clock.h"
#include "platform/links.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "services/crosspromo/coin.h"
#include "services/crosspromo/crosslinks.h"
#include "services/crosspromo/crosspromo.h"
#include "services/crosspromo/picture_download.h"
#include "services/crosspromo/reports.h"

namespace bg::Crosspromo {
// ---- the show rules

bool PushCampaign::isPassibleToShow() const {
  const int count = PlayerPrefs::GetInt(PrefKeys::CampaignShowCount(PushCampaignId), 0);
  // Asked before the count is compared, so an unreadable stored time is rewritten even for a
  // campaign that has used up its showings.
  const bool timeToShow = IsTimeToShow();
  if (count < ShowCount && timeToShow) {
    // A yes uses up one showing, so ask only when the offer is about to be shown. With a ShowCount
    // of 3, stored counts 0, 1 and 2 pass and 3 does not.
    markAsShowed();
    return true;
  }
  return false;
}

bool PushCampaign::IsTimeToShow() const {
  const std::string key = PrefKeys::CampaignShowTime(PushCampaignId);
  const std::string stored = PlayerPrefs::GetString(key, "");
  if (stored.empty()) return true;
  const DateTime now = DateTime::Now();
  if (const std::optional<DateTime> shown = DateTime::Parse(stored)) {
    // Whole days, rounded down: 47 hours give 1 and are refused, 48 hours give 2 and pass. A clock
    // set back gives a negative number, which is refused too.
    const double days = std::floor((now - *shown) / 86400.0);
    if (days > 1) return true;
  } else {
    // A time we cannot read back (another culture's form, a damaged store) counts as a showing
    // now: written again in our form, so the two days run from here instead of never.
    Debug::LogWarning("cross-promotion: the last showing of campaign " + PushCampaignId +
                      " cannot be read; it counts as shown now");
    PlayerPrefs::SetString(key, now.ToString());
    PlayerPrefs::Save();
  }
  Debugger::Log("Кампания " + AppName + " не будет показана в этот раз");
  return false;
}

// Count and time are written together and saved at once, so the next run sees this showing even if
// the game ends abruptly.
void PushCampaign::markAsShowed() const {
  const int count = PlayerPrefs::GetInt(PrefKeys::CampaignShowCount(PushCampaignId), 0) + 1;
  PlayerPrefs::SetInt(PrefKeys::CampaignShowCount(PushCampaignId), count);
  PlayerPrefs::SetString(PrefKeys::CampaignShowTime(PushCampaignId), DateTime::Now().ToString());
  PlayerPrefs::Save();
  Debug::Log("Сохраняю что кампания " + AppName + " была показана " + std::to_string(count) + " раз");
}

// ---- the offer

void PushPanel::SetAppName(const std::string& text) { SetLabelText(AppName, text); }
void PushPanel::SetButtonText(const std::string& text) { SetLabelText(ButtonText, text); }
void PushPanel::SetAppPromoText(const std::string& text) { SetLabelText(AppPromoText, text); }

void PushPanel::DownloadIcon(const std::string& url) { DownloadPictureInto(*this, AppIcon, url); }

void PushPanel::OnEnable() {
  if (Veil) Veil->SetActive(true);
}

// The report carries PushCampaignId, so the id has to be set before Start runs.
void PushPanel::Start() { Reports::ReportPushMessageShowed(PushCampaignId); }

void PushPanel::Update() {
  // Without the closing_ test, a second press during the flight would run the back-key callback
  // again.
  if (!closing_ && Input::GetKeyDown(KeyCode::Escape)) {
    CloseWindow();
    if (CrossLinks::BackKeyTaken()) CrossLinks::BackKeyTaken()();
  }
}

// Leaves at once, without the flight: the panel is switched off rather than destroyed, and the
// veil, a separate object, has to be switched off as well.
void PushPanel::OpenLink() {
  Links::OpenURL(ButtonURL);
  Reports::ReportPushMessageTransition(PushCampaignId);
  gameObject()->SetActive(false);
  if (Veil) Veil->SetActive(false);
}

void PushPanel::CloseWindow() {
  if (closing_) return;
  // Not reset anywhere: the panel is destroyed when the flight ends, and until then further calls
  // do nothing.
  closing_ = true;
  if (Veil) Veil->SetActive(false);
  StartCoroutine(GoHomeAndDie());
}

Routine PushPanel::GoHomeAndDie() {
  Transform& t = transform();
  const Vector3 start = t.localPosition;
  Vector3 way{};
  const bool toCoin = static_cast<bool>(Main::TandelCoin);
  if (toCoin) {
    const auto* canvas = Main::CrosspromoCanvas ? Main::CrosspromoCanvas->GetComponent<CrosspromoCanvas>() : nullptr;
    // The coin's screen position is turned into canvas content coordinates to match localPosition;
    // without a canvas the panel heads for the origin.
    const Vector2 home = canvas ? canvas->ScreenToContent(Main::TandelCoinScreenPosition) : Vector2{};
    way = {home.x - start.x, home.y - start.y, 0};
  }
  // Counted in whole frames: twenty steps of a twentieth, and the last one lands on the coin.
  for (int frame = 0; frame < kClosingFrames; ++frame) {
    const float f = frame / static_cast<float>(kClosingFrames);
    if (toCoin) t.localPosition = {start.x + way.x * f, start.y + way.y * f, start.z};
    // Twenty steps of 0.05 take a panel of scale 1 down to nothing. With no coin it shrinks where
    // it stands.
    t.localScale.x -= 0.05f;
    t.localScale.y -= 0.05f;
    co_await NextFrame();
  }
  // Tested afresh instead of through toCoin, since the coin may have gone during the frames of the
  // flight.
  if (Main::TandelCoin) Main::TandelCoin->CurrentState = CoinState::QuickTurn;
  Destroy(gameObject());
}

// ---- the campaigns

void PushCampaigns::Start() {
  if (!Main::enabled || Main::ShowedInThisLaunch) return;
  if (!Main::HasServer() || !pushCampaignsXMLDownloader) return;
  // Subscribed before the request, so that even an answer that comes at once is heard. Passing
  // this as the owner is what lets the handler unsubscribe later.
  pushCampaignsXMLDownloader->OnPushCampaignsXMLDownloaded.Subscribe(
      [this](const FeedDocument& d) { OnPushCampaignsXMLLoaded(d); }, this);
  pushCampaignsXMLDownloader->DownloadPushCampaignsXml();
}

void PushCampaigns::OnPushCampaignsXMLLoaded(const FeedDocument& document) {
  Debugger::Log("Загружен PushCampaigns XML:" + document.text);
  CurrentPushCampaigns = XMLParser::ParsePushCampaignXML(document);
  for (const PushCampaign& campaign : CurrentPushCampaigns) {
    if (!campaign.isPassibleToShow()) continue;
    if (pushPanel) pushPanel->SetActive(true);
    Main::ShowedInThisLaunch = true;
    if (PushPanel* panel = pushPanelScript.get()) {
      panel->SetAppName(campaign.AppName);
      panel->SetButtonText(campaign.ButtonText);
      panel->SetButtonURL(campaign.ButtonURL);
      panel->SetPushCampaignId(campaign.PushCampaignId);
      panel->SetAppPromoText(campaign.PromoText);
      panel->SetAppIcon(campaign.ImageURL);
    }
    // Going on would mark later campaigns as shown without showing them, since asking each one
    // records a showing.
    break;
  }
  // Reached whether or not a campaign was shown, so a later feed does not bring up another offer.
  if (pushCampaignsXMLDownloader) pushCampaignsXMLDownloader->OnPushCampaignsXMLDownloaded.UnsubscribeOwner(this);
}

}  // namespace bg::Crosspromo
