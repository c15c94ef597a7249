#pragma once
// The cross-promotion service: the three feeds the games download, their pictures, and the usage
// reports they send back, at the addresses the games ask for:
//
// - GET ".../CrossPromotionXMLOut.php", ".../BannerXMLOut.php", ".../PushCampaignXMLOut.php" with
//   "language", "platform" and "bundlename": a feed file from the feeds folder, the most particular
//   one there is of
//       BUNDLE/FEED.PLATFORM.LANGUAGE.xml, BUNDLE/FEED.LANGUAGE.xml, BUNDLE/FEED.PLATFORM.xml,
//       BUNDLE/FEED.xml
//   and then the same in "default/", FEED being "CrossPromotion", "Banner" or "PushCampaign".
//   "{server}" in a feed file stands for the address the feed was asked at (up to its last '/'),
//   so that the feeds can name the service's own pictures wherever it listens. 404 when no file.
// - GET ".../pictures/NAME.png": the picture of that name from the folder's "pictures/".
// - GET ".../ReportReceiver.php" with "platform", "language", "BundleName", "ReportType" and
//   "PushCampaignId" or "TargetBundleName": the report is stored with the time it arrived.
//
// Values taken from the address name files only when they are plain names (letters, digits, '.',
// '_', '-', not starting with '.'); any other is left out of the choice. Reports whose values are
// too long or hold control characters, or whose type is not one the games send, are refused (400).
#include <optional>
#include <string>

#include "server/backend.h"
#include "server/http_message.h"
#include "server/report_store.h"

namespace bg::server {

struct FeedSettings {
  std::string dir;
  size_t maxFeedBytes = 256 * 1024;        // a larger feed file is not served (the games read no more)
  size_t maxPictureBytes = 1024 * 1024;    // nor a larger picture
  std::string fallbackHost = "127.0.0.1";  // for "{server}" when a request names no usable host
};

class FeedService {
 public:
  // Throws std::runtime_error when the folder cannot be read.
  FeedService(FeedSettings settings, ReportStore& reports);

  // The answer when the request is one of the service's addresses; nothing for any other, which
  // belongs to the backend. Safe to call from several threads at once.
  std::optional<HttpAnswer> Answer(const HttpRequest& request) const;

  static constexpr size_t kMaxReportValueBytes = 256;

 private:
  HttpAnswer Feed(const HttpRequest& request, const std::string& feed, const std::string& prefix) const;
  HttpAnswer Picture(const std::string& name) const;
  HttpAnswer Report(const HttpRequest& request) const;

  FeedSettings settings_;
  ReportStore& reports_;
};

// What the server answers: the feed service's own addresses when it has one, the backend the rest.
HttpAnswer AnswerRequest(const FeedService* feeds, const Backend& backend, const HttpRequest& request);

// Whether a value from an address may name a file or folder.
bool IsPlainName(const std::string& name);

}  // namespace bg::server
