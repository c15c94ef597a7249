/*
 * Answers GET and HEAD requests for feeds, pictures and usage reports, and leaves the rest to the
 * backend. AnswerRequest asks the feed service first; Answer picks a handler by the last segment
 * of the path, and an empty optional from it means the address is not the service's. Feed and
 * Picture read from the folder at each request, so a changed file shows without a restart. Report
 * checks its values before it touches the shared ReportStore.
 */
#include "server/feed_service.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "server/server_log.h"

namespace bg::server {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxNameBytes = 128;
constexpr const char* kReportTypes[] = {"PushShow",   "PushTransition",  "AppStart", "CrosspromoTransition",
                                        "AppInstall", "BannerTransition"};

HttpAnswer Plain(int status, std::string text) { return HttpAnswer{status, "text/plain; charset=utf-8", text, {}}; }

// The first pair with the key wins. A missing key and an empty value look the same to the callers.
std::string Value(const HttpRequest& request, const std::string& key) {
  for (const auto& [k, v] : request.query) {
    if (k == key) return v;
  }
  return {};
}

// The host is written into the feed's XML, so markup characters such as '<' and '&' must not pass.
// The colon admits a port, the brackets an IPv6 address such as "[::1]:8080".
bool IsPlainHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
  });
}

bool HasControlCharacter(const std::string& text) {
  // Without the cast, bytes of UTF-8 text from 0x80 up would be negative where char is signed, and
  // would count as control characters.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// The whole file when it is a regular file of at most `limit` bytes.
std::optional<std::string> ReadSmallFile(const fs::path& path, size_t limit, bool& tooLarge) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  if (size > limit) {
    tooLarge = true;
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  // A file that shrank since it was measured fails here instead of being padded with zero bytes.
  // An empty file gives an empty string, not nullopt.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement that itself contains `from`
  // cannot loop forever. `from` must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

HttpAnswer AnswerRequest(const FeedService* feeds, const Backend& backend, const HttpRequest& request) {
  if (feeds) {
    if (auto answer = feeds->Answer(request)) return std::move(*answer);
  }
  return backend.Answer(request);
}

// With no slash in the set and no leading '.', a name stays a single path component and can be
// neither "." nor "..".
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
  });
}

FeedService::FeedService(FeedSettings settings, ReportStore& reports)
    : settings_(std::move(settings)), reports_(reports) {
  std::error_code ec;
  // Reads settings_ and not the parameter, which has been moved from by now.
  if (!fs::is_directory(settings_.dir, ec)) throw std::runtime_error("--feeds: " + settings_.dir + " is not a folder");
}

std::optional<HttpAnswer> FeedService::Answer(const HttpRequest& request) const {
  if (request.method != "GET" && request.method != "HEAD") return std::nullopt;
  // "/a/b/BannerXMLOut.php" splits into the prefix "/a/b/" and the last part "BannerXMLOut.php";
  // the prefix later becomes part of "{server}".
  const size_t slash = request.path.rfind('/');
  const std::string prefix = slash == std::string::npos ? "/" : request.path.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? request.path : request.path.substr(slash + 1);
  if (last == "CrossPromotionXMLOut.php") return Feed(request, "CrossPromotion", prefix);
  if (last == "BannerXMLOut.php") return Feed(request, "Banner", prefix);
  if (last == "PushCampaignXMLOut.php") return Feed(request, "PushCampaign", prefix);
  if (last == "ReportReceiver.php") return Report(request);
  const std::string picturesDir = "/pictures/";
  // The size check keeps the subtraction from wrapping round on a short prefix. Once the folder
  // matches, a bad picture name gets a 404 and the backend is not asked.
  if (prefix.size() >= picturesDir.size() &&
      prefix.compare(prefix.size() - picturesDir.size(), std::string::npos, picturesDir) == 0) {
    return Picture(last);
  }
  return std::nullopt;
}

HttpAnswer FeedService::Feed(const HttpRequest& request, const std::string& feed, const std::string& prefix) const {
  const auto plain = [&](const std::string& key) {
    std::string value = Value(request, key);
    return IsPlainName(value) ? value : std::string();
  };
  const std::string language = plain("language"), platform = plain("platform"), bundle = plain("bundlename");
  // For Banner with platform "ios" and language "en" the order is Banner.ios.en.xml,
  // Banner.en.xml, Banner.ios.xml, Banner.xml.
  std::vector<std::string> names;
  if (!platform.empty() && !language.empty()) names.push_back(feed + "." + platform + "." + language + ".xml");
  if (!language.empty()) names.push_back(feed + "." + language + ".xml");
  if (!platform.empty()) names.push_back(feed + "." + platform + ".xml");
  names.push_back(feed + ".xml");
  std::vector<std::string> folders;
  if (!bundle.empty() && bundle != "default") folders.push_back(bundle);
  folders.emplace_back("default");

  // Folders are the outer loop, so even the bundle's plainest file is chosen before the most
  // particular one in "default".
  for (const std::string& folder : folders) {
    for (const std::string& name : names) {
      const fs::path path = fs::path(settings_.dir) / folder / name;
      bool tooLarge = false;
      std::optional<std::string> text = ReadSmallFile(path, settings_.maxFeedBytes, tooLarge);
      // An oversized file ends the search, so the problem shows as a 500 and a log line instead of
      // being hidden by a less particular feed.
      if (tooLarge) {
        ServerLog("feeds: " + folder + "/" + name + " is over " + std::to_string(settings_.maxFeedBytes) +
                  " bytes and is not served");
        return Plain(500, "feed too large\n");
      }
      if (!text) continue;
      const std::string host = IsPlainHost(request.host) ? request.host : settings_.fallbackHost;
      ReplaceAll(*text, "{server}", "http://" + host + prefix);
      return HttpAnswer{200, "text/xml; charset=utf-8", std::move(*text), {}};
    }
  }
  return Plain(404, "no such feed\n");
}

HttpAnswer FeedService::Picture(const std::string& name) const {
  // The minimum of 5 leaves room for one character before ".png" and keeps `size() - 4` from
  // wrapping. The ending must be in lower case.
  if (!IsPlainName(name) || name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0) {
    return Plain(404, "no such picture\n");
  }
  bool tooLarge = false;
  std::optional<std::string> bytes =
      ReadSmallFile(fs::path(settings_.dir) / "pictures" / name, settings_.maxPictureBytes, tooLarge);
  if (!bytes) return Plain(404, "no such picture\n");
  return HttpAnswer{200, "image/png", std::move(*bytes), {}};
}

HttpAnswer FeedService::Report(const HttpRequest& request) const {
  UsageReport report;
  report.receivedAt = static_cast<int64_t>(std::time(nullptr));
  report.platform = Value(request, "platform");
  report.language = Value(request, "language");
  report.bundle = Value(request, "BundleName");
  report.type = Value(request, "ReportType");
  report.extra = Value(request, "PushCampaignId");
  // PushCampaignId wins when both are sent. With neither, extra stays empty and the report is
  // still accepted.
  if (report.extra.empty()) report.extra = Value(request, "TargetBundleName");
  for (const std::string* value : {&report.platform, &report.language, &report.bundle, &report.type, &report.extra}) {
    if (value->size() > kMaxReportValueBytes || HasControlCharacter(*value)) return Plain(400, "bad report\n");
  }
  // A request without ReportType is refused here too, since the empty string is not in the list.
  if (std::find(std::begin(kReportTypes), std::end(kReportTypes), report.type) == std::end(kReportTypes)) {
    return Plain(400, "unknown report type\n");
  }
  reports_.Add(report);
  return Plain(200, "OK\n");
}

}  // namespace bg::server
