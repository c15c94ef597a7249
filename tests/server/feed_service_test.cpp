// The cross-promotion service over loopback HTTP: feeds chosen by language, platform and bundle,
// its pictures, and the usage reports stored in the saves' database (SQLite and PostgreSQL).
#include "server/feed_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/reports_command.h"
#include "server/server_fixture.h"

namespace bg::testing {
namespace {

namespace fs = std::filesystem;

// An ofstream does not create folders, so the parents are made first. Binary mode keeps the bytes
// as given, since the tests compare what is served byte for byte. The temporary stream closes at
// the end of the statement, so the file is complete on return.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class FeedServiceTest : public ::testing::TestWithParam<StorageKind> {
 protected:
  void SetUp() override {
    BG_SKIP_WITHOUT_POSTGRES(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
    storage_ = database_->Open();
    // Opened from the same settings as storage_, so reports and saves share one database.
    reports_ = server::OpenReportStore(database_->settings());
    backend_ = std::make_unique<server::Backend>(*storage_);
    const fs::path dir = feeds_.path();
    Write(dir / "default/CrossPromotion.xml", "<Apps>default</Apps>");
    Write(dir / "default/CrossPromotion.Russian.xml", "<Apps>default Russian</Apps>");
    Write(dir / "com.example.game/CrossPromotion.xml", "<Apps>game</Apps>");
    Write(dir / "com.example.game/CrossPromotion.iOS.xml", "<Apps>game iOS</Apps>");
    Write(dir / "com.example.game/CrossPromotion.iOS.German.xml", "<Apps>game iOS German</Apps>");
    // {server} stands for the address the service was asked at;
    // FeedsNameTheServicesOwnPicturesWhereverItListens checks what replaces it.
    Write(dir / "default/Banner.xml",
          "<Banners><Banner><ImageURL>{server}pictures/b.png</ImageURL></Banner></Banners>");
    Write(dir / "pictures/b.png", "\x89PNG picture bytes");
    // Bait for the picture test: it lies beside the pictures folder, not in it, so its text must
    // not come back from any picture path.
    Write(dir / "secret.png", "not served");
    server::FeedSettings settings;
    settings.dir = dir.string();
    feedService_ = std::make_unique<server::FeedService>(settings, *reports_);
    server::HttpServerSettings http;
    // Any free port; the one chosen is read back through Url() once the server is up.
    http.address.port = 0;
    http_ = std::make_unique<server::HttpServer>(http, [this](const server::HttpRequest& r) {
      return server::AnswerRequest(feedService_.get(), *backend_, r);
    });
    url_ = http_->Url();
  }

  // The values go into the query as they stand, so callers encode them themselves: "%2F" in a case
  // reaches the service as a slash.
  PostAnswer Feed(const std::string& language, const std::string& platform, const std::string& bundle) {
    return client_.Get(url_ + "crosspromo/CrossPromotionXMLOut.php?language=" + language + "&platform=" + platform +
                       "&bundlename=" + bundle);
  }

  // The order of the members matters, because they are destroyed from the last to the first. The
  // HTTP server goes before the feed service and backend its handler uses, those go before the
  // stores they were built on, and the stores before their database.
  TempDir feeds_{"bg-feeds"};
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<server::Storage> storage_;
  std::unique_ptr<server::ReportStore> reports_;
  std::unique_ptr<server::Backend> backend_;
  std::unique_ptr<server::FeedService> feedService_;
  std::unique_ptr<server::HttpServer> http_;
  std::string url_;
  HttpClient client_;
};

// The bundle's own folder comes before `default`, and within a folder the more closely matching
// name wins. German on iOS finds CrossPromotion.iOS.German.xml; English on iOS falls back to
// CrossPromotion.iOS.xml; German on Android has neither and gets the plain CrossPromotion.xml. A
// bundle without a folder is served from `default`, where Russian still has a file of its own.
TEST_P(FeedServiceTest, FeedsAreTheMostParticularFileThereIs) {
  struct Case {
    std::string language, platform, bundle, body;
  };
  const Case cases[] = {
      {"German", "iOS", "com.example.game", "<Apps>game iOS German</Apps>"},
      {"English", "iOS", "com.example.game", "<Apps>game iOS</Apps>"},
      {"German", "Android", "com.example.game", "<Apps>game</Apps>"},
      {"Russian", "Android", "com.other.game", "<Apps>default Russian</Apps>"},
      {"English", "Android", "com.other.game", "<Apps>default</Apps>"},
      {"English", "Android", "", "<Apps>default</Apps>"},
      // Values that are no plain names choose nothing: never a file outside the folder.
      {"..%2F..%2Fetc", "iOS", "..", "<Apps>default</Apps>"},
      {"German", "iOS", "com.example.game%2F..%2Fdefault", "<Apps>default</Apps>"},
  };
  for (const Case& c : cases) {
    const PostAnswer answer = Feed(c.language, c.platform, c.bundle);
    EXPECT_EQ(answer.status, 200) << c.language << " " << c.platform << " " << c.bundle;
    EXPECT_EQ(answer.body, c.body) << c.language << " " << c.platform << " " << c.bundle;
    EXPECT_EQ(answer.contentType, "text/xml; charset=utf-8");
  }
  // No push-campaign feed at all.
  EXPECT_EQ(client_.Get(url_ + "PushCampaignXMLOut.php?language=English&platform=Android&bundlename=x").status, 404);
}

TEST_P(FeedServiceTest, FeedsNameTheServicesOwnPicturesWhereverItListens) {
  const PostAnswer banner = client_.Get(url_ + "promo/BannerXMLOut.php?language=English&platform=Android&bundlename=g");
  ASSERT_EQ(banner.status, 200);
  // The address put into the feed keeps the path the feed was asked under, here promo/, so the
  // picture is fetched below the same prefix.
  const std::string picture = url_ + "promo/pictures/b.png";
  EXPECT_EQ(banner.body, "<Banners><Banner><ImageURL>" + picture + "</ImageURL></Banner></Banners>");
  const PostAnswer png = client_.Get(picture);
  EXPECT_EQ(png.status, 200);
  EXPECT_EQ(png.contentType, "image/png");
  EXPECT_EQ(png.body, "\x89PNG picture bytes");
  // secret.png really exists one folder above the pictures, so a path that escaped would answer
  // 200 with the text "not served". Both are ruled out, whatever error status each path gets.
  for (const std::string path : {"pictures/missing.png", "pictures/..%2Fsecret.png", "pictures/.b.png",
                                 "pictures/%2E%2E/secret.png", "pictures/b.txt"}) {
    const PostAnswer refused = client_.Get(url_ + path);
    EXPECT_NE(refused.status, 200) << path;
    EXPECT_NE(refused.body, "not served") << path;
  }
}

TEST_P(FeedServiceTest, ReportsAreStoredAndCountedPerBundleAndType) {
  // Ends in an open BundleName value, so each request below starts with the bundle and then adds
  // its other parameters.
  const std::string base = url_ + "ReportReceiver.php?platform=Android&language=English&BundleName=";
  EXPECT_EQ(client_.Get(base + "com.a&ReportType=AppStart").status, 200);
  EXPECT_EQ(client_.Get(base + "com.a&ReportType=AppStart").status, 200);
  EXPECT_EQ(client_.Get(base + "com.a&ReportType=CrosspromoTransition&TargetBundleName=com.b").status, 200);
  EXPECT_EQ(client_.Get(base + "com.b&ReportType=PushShow&PushCampaignId=7%20days").status, 200);
  // Refused, and nothing stored: an unknown type, control characters, an overlong value.
  EXPECT_EQ(client_.Get(base + "com.a&ReportType=Hacked").status, 400);
  EXPECT_EQ(client_.Get(base + "com.a&ReportType=").status, 400);
  EXPECT_EQ(client_.Get(base + "com%0Aa&ReportType=AppStart").status, 400);
  EXPECT_EQ(client_.Get(base + std::string(300, 'x') + "&ReportType=AppStart").status, 400);

  // Counting from time 0 takes in every report. The four accepted ones make three groups, ordered
  // by bundle and then type, because the two AppStart reports of com.a fall together.
  const auto counts = reports_->Count(0);
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0].bundle, "com.a");
  EXPECT_EQ(counts[0].type, "AppStart");
  EXPECT_EQ(counts[0].count, 2);
  EXPECT_EQ(counts[1].type, "CrosspromoTransition");
  EXPECT_EQ(counts[2].bundle, "com.b");

  const auto all = reports_->List(0);
  ASSERT_EQ(all.size(), 4u);
  // List gives single reports in the order they were sent. The extra field holds the target bundle
  // for a transition and the campaign id for a push, already decoded: "7%20days" is stored as "7
  // days".
  EXPECT_EQ(all[2].extra, "com.b");
  EXPECT_EQ(all[3].extra, "7 days");
  EXPECT_EQ(all[3].platform, "Android");
  EXPECT_EQ(all[3].language, "English");
  // The server stamps the report and the test reads the clock later, so a minute's difference is
  // allowed.
  EXPECT_NEAR(static_cast<double>(all[3].receivedAt), static_cast<double>(std::time(nullptr)), 60);
  // A start one second after the last report leaves nothing, which shows that the argument is a
  // lower limit on the time of receipt.
  EXPECT_TRUE(reports_->Count(all[3].receivedAt + 1).empty());

  // The same rows from a store opened anew, as the `reports` command opens it.
  EXPECT_EQ(server::OpenReportStore(database_->settings())->Count(0).size(), 3u);
}

TEST_P(FeedServiceTest, TheBackendStillAnswersEverythingElse) {
  const std::string token = AddAccount(*storage_, "1001");
  // The path is that of a feed, but the request is a POST with a login, so it goes to the backend.
  // The 204 is the backend's answer for an account without a save.
  EXPECT_EQ(client_.Post(url_ + "crosspromo/BannerXMLOut.php", Login("GetSaveHash", "1001", token)).status, 204);
  EXPECT_EQ(client_.Post(url_, Login("GetSaveHash", "1001", "wrong")).status, 401);
}

INSTANTIATE_TEST_SUITE_P(Storages, FeedServiceTest, ::testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageKindName);

TEST(ReportsCommandTest, DatesAreUtcDaysOrTimes) {
  EXPECT_EQ(server::ParseIsoDate("1970-01-01"), 0);
  // 2027-01-03 is 20821 days after 1970-01-01, and 20821 * 86400 = 1798934400. A time of day is
  // added to that midnight, with no shift for the machine's time zone.
  EXPECT_EQ(server::ParseIsoDate("2027-01-03"), 1798934400);
  EXPECT_EQ(server::ParseIsoDate("2027-01-03T14:05"), 1798934400 + 14 * 3600 + 5 * 60);
  EXPECT_EQ(server::ParseIsoDate("2027-01-03T14:05:09Z"), 1798934400 + 14 * 3600 + 5 * 60 + 9);
  // A leap day is valid in 2024, while 2027-02-29 is refused below: the day is checked against the
  // month of that year.
  EXPECT_EQ(server::ParseIsoDate("2024-02-29"), 1709164800);
  for (const std::string bad : {"", "2027", "2027-1-3", "2027-13-01", "2027-02-29", "2027-01-32", "2027-01-03T25:00",
                                "2027-01-03T14", "2027-01-03x", "tomorrow"}) {
    EXPECT_FALSE(server::ParseIsoDate(bad)) << bad;
  }
}

TEST(ReportsCommandTest, CountsPrintAsATableOrJson) {
  const std::vector<server::ReportCount> counts = {{"com.a", "AppStart", 12}, {"com.berrygrove.game", "PushShow", 3}};
  server::ReportsCommand command;
  // Each column but the last is padded to its widest cell plus two spaces: com.berrygrove.game has
  // 19 characters, so the types start after 21. The total is 12 + 3 = 15.
  EXPECT_EQ(server::FormatReportCounts(counts, command),
            "bundle               type      count\n"
            "com.a                AppStart  12\n"
            "com.berrygrove.game  PushShow  3\n"
            "total                          15\n");
  // With nothing to count there is one plain line, without headings or a total.
  EXPECT_EQ(server::FormatReportCounts({}, command), "no reports\n");
  command.json = true;
  // The start date is repeated in the JSON as the text it was given as, not as a number of
  // seconds.
  command.sinceText = "2027-01-03";
  EXPECT_EQ(server::FormatReportCounts(counts, command),
            R"({"reports":[{"bundle":"com.a","count":12,"type":"AppStart"},)"
            R"({"bundle":"com.berrygrove.game","count":3,"type":"PushShow"}],"since":"2027-01-03","total":15})"
            "\n");
}

}  // namespace
}  // namespace bg::testing
