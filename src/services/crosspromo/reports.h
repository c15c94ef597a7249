#pragma once
// Usage reports to the cross-promotion server: one GET each, its answer never read. A report
// that cannot be sent is dropped; play never waits for one.
#include <string>
#include <vector>

namespace bg::Crosspromo {

enum class ReportType {
  PushShow = 0,
  PushTransition = 1,
  AppStart = 2,
  CrosspromoTransition = 3,
  AppInstall = 4,
  BannerTransition = 5
};
const char* ReportTypeName(ReportType type);

struct Reports {
  static void ReportApplicationStarted();
  static void ReportPushMessageShowed(const std::string& PushCampaignId);
  static void ReportPushMessageTransition(const std::string& PushCampaignId);
  static void ReportCrossLnikTransition(const std::string& TargetBundleName);
  static void ReportBannerTransition(const std::string& TargetBundleName);

  // The address of a report: the server, the platform, language and bundle, the type, and the
  // extra key when there is one (every value encoded).
  static std::string ReportURL(ReportType type, const std::string& extraKey = {}, const std::string& extraValue = {});

  // A new run: reports still under way are let go.
  static void ClassStart();
  struct Sent {
    ReportType type;
    std::string extra;  // the campaign id or the promoted game's bundle, when the report has one
  };
  // Reports sent since the last call (what a scenario's dump shows).
  static std::vector<Sent> TakeSent();

  static constexpr double kTimeoutSeconds = 10;
};

}  // namespace bg::Crosspromo
