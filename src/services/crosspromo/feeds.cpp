/*
 * Downloads the server's XML feeds and turns them into records. A public download call builds an
 * address from Main and hands it to the shared routine, which waits for the answer, parses it,
 * stores the document and then announces success or failure through the subclass. Listeners pass
 * the announced document to XMLParser, which walks the items and leaves out the unusable ones.
 * Parsing a record is thus separate from reading the XML: a well-formed feed can still yield no
 * records.
 */
#include "services/crosspromo/feeds.h"

#include <charconv>
#include <limits>

#include "engine/log.h"
#include "platform/http_client.h"
#include "services/crosspromo/crosspromo.h"

namespace bg::Crosspromo {
namespace {

// A log line quotes no more of a broken answer than this.
constexpr size_t kMaxQuotedBytes = 2048;

// Keeps a large broken answer from flooding the log: of 5000 bytes the first 2048 are quoted,
// followed by "... (5000 bytes)". The cut counts bytes, so it may fall inside a multi-byte
// character.
std::string Quoted(std::string_view text) {
  if (text.size() <= kMaxQuotedBytes) return std::string(text);
  return std::string(text.substr(0, kMaxQuotedBytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The item's fields by element name, or false (with the log line) when one is missing.
bool ReadFields(const pugi::xml_node& item, const char* feed,
                std::initializer_list<std::pair<const char*, std::string*>> fields) {
  // Fields are written as they are found, so a failure can leave the earlier ones filled. Callers
  // therefore read into a local record and drop it when this returns false.
  for (const auto& [name, out] : fields) {
    const pugi::xml_node element = item.child(name);
    if (!element) {
      Debug::LogWarning(std::string("cross-promotion ") + feed + " feed: an item without \"" + name + "\" is left out");
      return false;
    }
    *out = XmlInnerText(element);
  }
  return true;
}

template <typename F>
void ForEachItem(const FeedDocument& document, F&& f) {
  const pugi::xml_node list = document.xml.root();
  for (pugi::xml_node item = list.first_child(); item; item = item.next_sibling()) {
    // Text and comments between the items are nodes too; only elements are passed on.
    if (item.type() == pugi::node_element) f(item);
  }
}

// Takes the whole text or nothing: " +3 " gives 3, while "3.5" stops at the point and is refused,
// as are blank text and a number too large for 32 bits. A negative number is accepted.
bool ParseShowCount(std::string text, int32_t& out) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  const size_t last = text.find_last_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  text = text.substr(first, last - first + 1);
  const char* begin = text.data();
  // std::from_chars does not accept a leading plus sign, so it is stepped over.
  if (*begin == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), out);
  // Both tests are needed: the first catches a missing or overflowing number, the second catches
  // leftovers after a valid one.
  return ec == std::errc() && end == text.data() + text.size();
}

bool IsUsableId(const std::string& id) {
  if (id.empty() || id.size() > PushCampaign::kMaxIdBytes) return false;
  for (const char c : id) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed, and ids with
    // non-Latin letters would be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

namespace XMLParser {

std::vector<CrossLink> ParseCrossLinksXML(const FeedDocument& document) {
  std::vector<CrossLink> links;
  ForEachItem(document, [&](const pugi::xml_node& item) {
    CrossLink l;
    if (ReadFields(item, "cross-links",
                   {{"AppName", &l.AppName},
                    {"BundleName", &l.BundleName},
                    {"ButtonText", &l.ButtonText},
                    {"ButtonURL", &l.ButtonURL},
                    {"ImageURL", &l.ImageURL},
                    {"PromoText", &l.PromoText}})) {
      links.push_back(std::move(l));
    }
  });
  return links;
}

Banner ParseBannerXML(const FeedDocument& document) {
  Banner banner;
  ForEachItem(document, [&](const pugi::xml_node& item) {
    Banner b;
    if (ReadFields(item, "banner",
                   {{"ButtonURL", &b.ButtonURL}, {"ImageURL", &b.ImageURL}, {"BundleName", &b.BundleName}})) {
      // Each complete item replaces the one before, so the last complete one wins; an incomplete
      // item at the end leaves the earlier banner in place.
      banner = std::move(b);
    }
  });
  return banner;
}

std::vector<PushCampaign> ParsePushCampaignXML(const FeedDocument& document) {
  std::vector<PushCampaign> campaigns;
  ForEachItem(document, [&](const pugi::xml_node& item) {
    PushCampaign c;
    // The count is read as text first, because ReadFields fills strings only; it becomes a number
    // after all the fields are known to be present.
    std::string count;
    if (!ReadFields(item, "push-campaign",
                    {{"AppName", &c.AppName},
                     {"ButtonText", &c.ButtonText},
                     {"ButtonURL", &c.ButtonURL},
                     {"ImageURL", &c.ImageURL},
                     {"PromoText", &c.PromoText},
                     {"Id", &c.PushCampaignId},
                     {"ShowCount", &count}})) {
      return;
    }
    // The checks run in order and stop at the first failure, so a rejected campaign logs one
    // reason even if its id is bad too.
    if (!ParseShowCount(count, c.ShowCount)) {
      Debug::LogWarning("cross-promotion push-campaign feed: \"ShowCount\" " + Quoted(count) +
                        " is not a whole number; the campaign is left out");
      return;
    }
    if (!IsUsableId(c.PushCampaignId)) {
      Debug::LogWarning("cross-promotion push-campaign feed: a campaign id must be 1 to " +
                        std::to_string(PushCampaign::kMaxIdBytes) +
                        " bytes without control characters; the campaign is left out");
      return;
    }
    campaigns.push_back(std::move(c));
  });
  return campaigns;
}

}  // namespace XMLParser

// The path must end with the open "language=" key, because the encoded language is appended
// directly to it.
std::string FeedURL(const std::string& path) {
  return Main::ServerURL + path + PercentEncode(Main::systemLanguage) +
         "&platform=" + PercentEncode(PlatformName(Main::platform)) + "&bundlename=" + PercentEncode(Main::bundleId);
}

void FeedDownloader::Download(const std::string& url) {
  // An empty document takes the old one's place at once, so nobody reads the previous feed as the
  // new one while the download runs.
  document = std::make_shared<FeedDocument>();
  StartCoroutine(DownloadRoutine(url));
}

// The address is taken by value so that it lives in the coroutine: the callers pass temporaries,
// which are gone once the routine is suspended.
Routine FeedDownloader::DownloadRoutine(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  request.maxResponseBytes = kMaxFeedBytes;
  request.timeoutSeconds = kFeedTimeoutSeconds;
  HttpCall call = HttpClient::Instance().Start(std::move(request));
  co_await WaitUntil(call.Finished());
  const HttpResponse& answer = call.response();
  // A failed transfer or an error page is an empty body: it fails like any text that is no feed.
  const bool answered = answer.failure == HttpFailure::None && answer.status == 200;
  // The local pointer keeps this document alive until the routine ends. A listener may start
  // another download during the announcement, which replaces the member but not what the remaining
  // listeners are reading.
  auto loaded = std::make_shared<FeedDocument>();
  loaded->text = answered ? std::string(answer.text()) : std::string();
  loaded->xml = ParseXml(loaded->text);
  // Stored before the outcome is announced, so handlers that read the member see this answer.
  // After a failure it holds the unreadable one.
  document = loaded;
  if (!loaded->xml) {
    std::string why = loaded->xml.error;
    // When the transfer itself went wrong, its reason replaces the parser's complaint about an
    // empty text: a 404 page is logged as "HTTP status 404".
    if (!answered) {
      why = answer.failure != HttpFailure::None ? std::string(ToString(answer.failure)) + " " + answer.errorText
                                                : "HTTP status " + std::to_string(answer.status);
    }
    Debug::LogWarning("cross-promotion feed \"" + Quoted(loaded->text) + "\" could not be read: " + why);
    // A subclass that does not override Failed stays silent beyond the log line, so a listener to
    // the banner feed is not told of a failure.
    Failed();
    co_return;
  }
  Loaded(*loaded);
}

std::string CrossLinksXMLDownloader::GenerateCrossPromotionXMLDownloadURl() {
  const std::string url = FeedURL("CrossPromotionXMLOut.php?language=");
  Debugger::Log("Создан URL для загрузки XML данных \"Кросс-промо\": " + url);
  return url;
}
// The form without an argument builds the address from Main at the time of the call, so the
// server, platform and bundle must be set by then. The other form takes a ready address.
void CrossLinksXMLDownloader::DownloadCrossLinksXml() { DownloadCrossLinksXml(GenerateCrossPromotionXMLDownloadURl()); }
void CrossLinksXMLDownloader::DownloadCrossLinksXml(const std::string& Url) { Download(Url); }

std::string BannerXMLDownloader::GenerateBannerXMLDownloadURl() {
  const std::string url = FeedURL("BannerXMLOut.php?language=");
  Debugger::Log("Создан URL для загрузки XML данных \"Банера\": " + url);
  return url;
}
void BannerXMLDownloader::DownloadBannerXml() { DownloadBannerXml(GenerateBannerXMLDownloadURl()); }
void BannerXMLDownloader::DownloadBannerXml(const std::string& Url) { Download(Url); }

std::string PushCampaignsXMLDownloader::GeneratePushCampaignXMLDownloadURl() {
  const std::string url = FeedURL("PushCampaignXMLOut.php?language=");
  Debugger::Log("Создан URL для загрузки XML данных \"Пуш кампаний\": " + url);
  return url;
}
void PushCampaignsXMLDownloader::DownloadPushCampaignsXml() {
  DownloadPushCampaignsXml(GeneratePushCampaignXMLDownloadURl());
}
void PushCampaignsXMLDownloader::DownloadPushCampaignsXml(const std::string& Url) { Download(Url); }

}  // namespace bg::Crosspromo
