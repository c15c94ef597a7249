/*
 * Turns usage events into GET requests that carry all their data in the URL. Each public report
 * function hands Send a type and at most one extra key; Send builds the URL, notes the report in
 * gSent, starts the call and keeps it in gInFlight. A hook in the current world's pre-update list
 * clears out finished calls. With no server set, nothing is sent or noted.
 */
#include "services/crosspromo/reports.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/world.h"
#include "platform/http_client.h"
#include "services/crosspromo/crosspromo.h"

namespace bg::Crosspromo {
namespace {

// Reports under way: held until their answer is in (a call let go of early is dropped), then
// let go of by the frame loop.
std::vector<HttpCall> gInFlight;
std::vector<Reports::Sent> gSent;
std::weak_ptr<int> gHookedWorldMark;
// Compared by address and not dereferenced, so it may outlive the world it points to.
const World* gHookedWorld = nullptr;

void LetGoOfFinished() {
  gInFlight.erase(std::remove_if(gInFlight.begin(), gInFlight.end(), [](const HttpCall& c) { return c.done(); }),
                  gInFlight.end());
}

void HookIntoFrameLoop() {
  World* w = World::Current();
  // Without a world there is no hook; finished calls then stay until the next Send sweeps them.
  if (!w) return;
  // Without this test each report would add one more hook to the same world.
  if (gHookedWorld == w && !gHookedWorldMark.expired()) return;
  // The mark lives in the world's hook list, so a world made later at the same address is hooked anew.
  auto mark = std::make_shared<int>(0);
  gHookedWorldMark = mark;
  gHookedWorld = w;
  // The captured copy is the mark's sole owner once this function returns, so the mark expires
  // when the world drops its hooks.
  w->preUpdate.push_back([mark] { LetGoOfFinished(); });
}

void Send(const std::string& logLine, ReportType type, const std::string& extraKey = {},
          const std::string& extraValue = {}) {
  if (!Main::HasServer()) return;
  const std::string url = Reports::ReportURL(type, extraKey, extraValue);
  Debugger::Log(logLine + url);
  // Noted before the call starts, so an entry says nothing about whether the report arrived.
  gSent.push_back(Reports::Sent{type, extraValue});
  HttpRequest request;
  request.url = url;
  request.maxResponseBytes = 4096;
  request.timeoutSeconds = Reports::kTimeoutSeconds;
  LetGoOfFinished();
  gInFlight.push_back(HttpClient::Instance().Start(std::move(request)));
  HookIntoFrameLoop();
}

}  // namespace

const char* ReportTypeName(ReportType type) {
  switch (type) {
    case ReportType::PushShow: return "PushShow";
    case ReportType::PushTransition: return "PushTransition";
    case ReportType::AppStart: return "AppStart";
    case ReportType::CrosspromoTransition: return "CrosspromoTransition";
    case ReportType::AppInstall: return "AppInstall";
    case ReportType::BannerTransition: return "BannerTransition";
  }
  return "Unknown";
}

// The server address is joined as it stands, so it must bring its own closing slash. Type PushShow
// with key PushCampaignId and value 7 ends in "&ReportType=PushShow&PushCampaignId=7". The key
// itself is not encoded, so it must already be fit for a URL.
std::string Reports::ReportURL(ReportType type, const std::string& extraKey, const std::string& extraValue) {
  std::string url = Main::ServerURL + "ReportReceiver.php?platform=" + PercentEncode(PlatformName(Main::platform)) +
                    "&language=" + PercentEncode(Main::systemLanguage) +
                    "&BundleName=" + PercentEncode(Main::bundleId) + "&ReportType=" + ReportTypeName(type);
  if (!extraKey.empty()) url += "&" + extraKey + "=" + PercentEncode(extraValue);
  return url;
}

void Reports::ReportApplicationStarted() { Send("Application Start Report URL:", ReportType::AppStart); }

void Reports::ReportPushMessageShowed(const std::string& PushCampaignId) {
  Send("Push Message Show Report URL:", ReportType::PushShow, "PushCampaignId", PushCampaignId);
}

void Reports::ReportPushMessageTransition(const std::string& PushCampaignId) {
  Send("Push Message Transition Report URL:", ReportType::PushTransition, "PushCampaignId", PushCampaignId);
}

void Reports::ReportCrossLnikTransition(const std::string& TargetBundleName) {
  Send("Cross Link Transition Report URL:", ReportType::CrosspromoTransition, "TargetBundleName", TargetBundleName);
}

void Reports::ReportBannerTransition(const std::string& TargetBundleName) {
  Send("Banner Transition Report URL:", ReportType::BannerTransition, "TargetBundleName", TargetBundleName);
}

// The hook's mark is left alone, so a world that lives on into the new run is not hooked twice.
void Reports::ClassStart() {
  gInFlight.clear();
  gSent.clear();
}

std::vector<Reports::Sent> Reports::TakeSent() {
  std::vector<Sent> sent;
  // The swap empties gSent, so each report is handed out once.
  sent.swap(gSent);
  return sent;
}

}  // namespace bg::Crosspromo
