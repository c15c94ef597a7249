// The game's web page as serve --web answers it: the files of its folder and nothing outside it,
// with the types, compression and revalidation browsers rely on.
#include "server/web_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "server/http_request_reader.h"
#include "support/temp_dir.h"

namespace bg::server {
namespace {

namespace fs = std::filesystem;

// Lays out a small site in a scratch folder, with a secret file beside it, and asks WebFiles for
// paths inside and outside that site. Read turns request text into an HttpRequest through the
// server's own reader, so no socket is needed, and Header and Gunzip take the answers apart. One
// test covers paths and types, the next compression and entity tags, the last a missing folder.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the next request.
  std::ofstream(path, std::ios::binary) << text;
}

// The request a browser's bytes make, as the server reads them.
HttpRequest Read(const std::string& head) {
  HttpRequestReader reader{HttpReadLimits{}};
  // Ends the last header line and adds the blank line that closes the head, so callers pass their
  // lines without a trailing line break.
  const std::string bytes = head + "\r\n\r\n";
  reader.Feed(bytes);
  // Shows that the reader let the request through, so a 404 for an odd path comes from WebFiles
  // and not from parsing.
  EXPECT_EQ(reader.stage(), HttpRequestReader::Stage::Done) << head;
  return reader.request();
}

std::string Header(const HttpAnswer& a, const std::string& name) {
  for (const auto& [n, v] : a.headers)
    if (n == name) return v;
  // A missing header and an empty one look the same to the caller; the compression test uses this
  // to expect no Content-Encoding.
  return "";
}

std::string Gunzip(const std::string& data) {
  z_stream z{};
  // 15 is zlib's largest window, and adding 16 makes it accept only the gzip wrapper, so bare
  // deflate data would fail here.
  EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  // Z_FINISH needs room for the whole result in one call; a mebibyte is ample for the 4096 bytes
  // packed here.
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

class WebFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(dir.path()) / "site";
    Write(root / "index.html", "<!doctype html><title>Berry Grove</title>");
    Write(root / "berrygrove.wasm", std::string(4096, 'w'));
    Write(root / "berrygrove.js", "var Module;");
    Write(root / "levels" / "index.html", "levels");
    Write(root / ".hidden", "hidden");
    // Stands one level above the site, so a single ".." from its root would reach it.
    Write(fs::path(dir.path()) / "secret.txt", "outside");
    // The link's own path lies inside the site and only its target is outside, so checking the
    // text of the path would not be enough.
    fs::create_symlink(fs::path(dir.path()) / "secret.txt", root / "link-out");
  }
  testing::TempDir dir{"bg_web_files"};
  fs::path root;
};

TEST_F(WebFilesTest, ServesTheFolderAndNothingOutsideIt) {
  WebFiles web(root.string());
  struct Case {
    const char* requestLine;
    int status;
    const char* body;  // nullptr: not looked at
    const char* type;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1", 200, "<!doctype html><title>Berry Grove</title>", "text/html; charset=utf-8"},
      {"GET /index.html?seed=7 HTTP/1.1", 200, "<!doctype html><title>Berry Grove</title>", nullptr},
      {"GET /berrygrove.wasm HTTP/1.1", 200, nullptr, "application/wasm"},
      {"GET /berrygrove.js HTTP/1.1", 200, "var Module;", "text/javascript; charset=utf-8"},
      {"GET /levels/ HTTP/1.1", 200, "levels", nullptr},
      {"HEAD /berrygrove.js HTTP/1.1", 200, nullptr, nullptr},
      {"GET /missing.js HTTP/1.1", 404, nullptr, nullptr},
      {"GET /../secret.txt HTTP/1.1", 404, nullptr, nullptr},
      {"GET /levels/../../secret.txt HTTP/1.1", 404, nullptr, nullptr},
      {"GET /%2e%2e/secret.txt HTTP/1.1", 404, nullptr, nullptr},
      {"GET /..%2fsecret.txt HTTP/1.1", 404, nullptr, nullptr},
      {"GET /levels\\..\\..\\secret.txt HTTP/1.1", 404, nullptr, nullptr},
      {"GET /.hidden HTTP/1.1", 404, nullptr, nullptr},
      {"GET /link-out HTTP/1.1", 404, nullptr, nullptr},
      {"GET /levels HTTP/1.1", 404, nullptr, nullptr},  // a folder is not a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requestLine);
    const auto answer = web.Answer(Read(std::string(c.requestLine) + "\r\nHost: a"));
    // A 404 is an answer too; an empty result means that the request is not for WebFiles, as for
    // the POST below.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    if (c.body) {
      EXPECT_EQ(answer->body, c.body);
    }
    if (c.type) {
      EXPECT_EQ(answer->contentType, c.type);
    }
    // "outside" is the text of secret.txt and of no file in the site, so this catches a leak
    // whatever the status.
    EXPECT_EQ(answer->body.find("outside"), std::string::npos);
  }
  // The posts are the backend's.
  EXPECT_FALSE(web.Answer(Read("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 0")));
}

TEST_F(WebFilesTest, CompressesForBrowsersThatTakeItAndRevalidatesUnchangedFiles) {
  WebFiles web(root.string());
  struct Case {
    const char* acceptEncoding;
    bool gzip;
  };
  const Case cases[] = {{"gzip, deflate, br", true},
                        {"br;q=1.0, gzip;q=0.8", true},
                        {"*", true},
                        {"gzip;q=0", false},
                        {"identity", false},
                        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acceptEncoding);
    std::string head = "GET /berrygrove.wasm HTTP/1.1\r\nHost: a";
    // The empty case sends no Accept-Encoding header at all, rather than an empty one.
    if (*c.acceptEncoding) head += std::string("\r\nAccept-Encoding: ") + c.acceptEncoding;
    const auto answer = web.Answer(Read(head));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(Header(*answer, "Content-Encoding"), c.gzip ? "gzip" : "");
    EXPECT_EQ(c.gzip ? Gunzip(answer->body) : answer->body, std::string(4096, 'w'));
    // Expected on plain answers too, or a cache could hand one browser's form of the file to
    // another that cannot read it.
    EXPECT_EQ(Header(*answer, "Vary"), "Accept-Encoding");
  }

  const auto first = web.Answer(Read("GET /berrygrove.js HTTP/1.1\r\nHost: a"));
  const std::string etag = Header(*first, "ETag");
  ASSERT_FALSE(etag.empty());
  // With no-cache a browser may keep the file but must ask again before using it, which is what
  // leads to the 304 below.
  EXPECT_EQ(Header(*first, "Cache-Control"), "no-cache");
  const auto again = web.Answer(Read("GET /berrygrove.js HTTP/1.1\r\nHost: a\r\nIf-None-Match: " + etag));
  EXPECT_EQ(again->status, 304);
  EXPECT_TRUE(again->body.empty());
  // A new build of the file is a new version: sent whole, with its new tag.
  Write(root / "berrygrove.js", "var Module = {changed: true};");
  // The same WebFiles object answers with the old tag sent, so a file changed while the server
  // runs has to be noticed.
  const auto changed = web.Answer(Read("GET /berrygrove.js HTTP/1.1\r\nHost: a\r\nIf-None-Match: " + etag));
  EXPECT_EQ(changed->status, 200);
  EXPECT_EQ(changed->body, "var Module = {changed: true};");
  EXPECT_NE(Header(*changed, "ETag"), etag);
}

TEST(WebFilesFolderTest, AFolderThatIsNotThereIsRefused) {
  // The constructor itself throws, so a wrong folder shows at start-up and not as a 404 for each
  // page.
  EXPECT_THROW(WebFiles("/nonexistent/berrygrove-web"), std::runtime_error);
}

}  // namespace
}  // namespace bg::server
