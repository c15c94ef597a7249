#pragma once
// The three feeds of the cross-promotion server (the maker's other games, the banner, the push
// campaigns): their records, the readers of their XML, and the components that download them.
//
// A feed is a list element whose children are the items; an item's fields are its child elements,
// found by name, in any order. An item that lacks one of its feed's elements, a campaign whose
// "ShowCount" is not a whole number or whose id is too long or holds control characters, is
// skipped with a log line: the rest of the feed is still shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "platform/xml.h"

namespace bg::Crosspromo {

struct CrossLink {
  std::string AppName, BundleName, PromoText, ButtonText, ButtonURL, ImageURL;
};

struct Banner {
  std::string ButtonURL, ImageURL, BundleName;
};

struct PushCampaign {
  std::string PushCampaignId, AppName, PromoText, ButtonText, ButtonURL, ImageURL;
  int32_t ShowCount = 0;

  // Ids become parts of preference keys: longer ones are not taken.
  static constexpr size_t kMaxIdBytes = 64;

  // The show rules: at most ShowCount times, never twice within two whole days. Choosing the
  // campaign records the showing.
  bool isPassibleToShow() const;
  bool IsTimeToShow() const;
  void markAsShowed() const;
};

// A downloaded feed: the parsed document and the text it was read from.
struct FeedDocument {
  XmlDocument xml;
  std::string text;
};

namespace XMLParser {
std::vector<CrossLink> ParseCrossLinksXML(const FeedDocument& document);
// The last item of the feed; an empty Banner when there is none.
Banner ParseBannerXML(const FeedDocument& document);
std::vector<PushCampaign> ParsePushCampaignXML(const FeedDocument& document);
}  // namespace XMLParser

// Feed answers are read no further than this; a longer one fails like a broken one.
constexpr size_t kMaxFeedBytes = size_t{256} * 1024;
constexpr double kFeedTimeoutSeconds = 30;

// What the three downloaders share: the document of the last download, and its routine.
class FeedDownloader : public Component {
 public:
  // Shared, so a listener that starts the next download while the last one is being announced
  // leaves the others a document to read.
  std::shared_ptr<const FeedDocument> document = std::make_shared<FeedDocument>();

 protected:
  // Replaces the document, builds the address (which logs it) and starts the download.
  void Download(const std::string& url);
  Routine DownloadRoutine(std::string url);
  virtual void Loaded(const FeedDocument& document) = 0;
  virtual void Failed() {}
};

class CrossLinksXMLDownloader : public FeedDownloader {
 public:
  Event<const FeedDocument&> OnCrossLinksXMLDownloaded;
  Event<> OnCrossLinksXmlDownloadFailed;
  const FeedDocument& DownloadedCrossLinksXml() const { return *document; }

  void DownloadCrossLinksXml();
  void DownloadCrossLinksXml(const std::string& Url);
  static std::string GenerateCrossPromotionXMLDownloadURl();

 protected:
  void Loaded(const FeedDocument& d) override { OnCrossLinksXMLDownloaded.Invoke(d); }
  void Failed() override { OnCrossLinksXmlDownloadFailed.Invoke(); }
};

class BannerXMLDownloader : public FeedDownloader {
 public:
  Event<const FeedDocument&> OnBannerXMLDownloaded;
  const FeedDocument& DownloadedBannerXml() const { return *document; }

  void DownloadBannerXml();
  void DownloadBannerXml(const std::string& Url);
  static std::string GenerateBannerXMLDownloadURl();

 protected:
  void Loaded(const FeedDocument& d) override { OnBannerXMLDownloaded.Invoke(d); }
};

class PushCampaignsXMLDownloader : public FeedDownloader {
 public:
  Event<const FeedDocument&> OnPushCampaignsXMLDownloaded;
  const FeedDocument& DownloadedPushCampaignsXml() const { return *document; }

  void DownloadPushCampaignsXml();
  void DownloadPushCampaignsXml(const std::string& Url);
  static std::string GeneratePushCampaignXMLDownloadURl();

 protected:
  void Loaded(const FeedDocument& d) override { OnPushCampaignsXMLDownloaded.Invoke(d); }
};

// The address of one feed: the server, the path, then language, platform and bundle, encoded.
std::string FeedURL(const std::string& path);

}  // namespace bg::Crosspromo
