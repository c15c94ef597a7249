// How the server frames requests out of the bytes it reads, cut in pieces as the network cuts them.
#include "server/http_request_reader.h"

#include <gtest/gtest.h>

namespace bg::server {
namespace {

struct Read {
  std::vector<HttpRequest> requests;
  int refusal = 0;
  bool keepAlive = true;
};

// Every request in `bytes`, fed `piece` bytes at a time.
Read ReadAll(std::string_view bytes, size_t piece, HttpReadLimits limits = {}) {
  HttpRequestReader reader(limits);
  Read read;
  std::string pending;
  for (size_t at = 0; at < bytes.size() && !read.refusal; at += piece) {
    pending.append(bytes.substr(at, piece));
    for (size_t taken = 1; taken && !pending.empty() && !read.refusal;) {
      taken = reader.Feed(pending);
      pending.erase(0, taken);
      if (reader.stage() == HttpRequestReader::Stage::Refused) read.refusal = reader.refusal();
      if (reader.stage() == HttpRequestReader::Stage::Done) {
        read.keepAlive = reader.keepAlive();
        read.requests.push_back(reader.request());
        reader.Reset();
        taken = 1;
      }
    }
  }
  return read;
}

TEST(HttpRequestReaderTest, RequestsAreFramedAlikeWhateverThePieces) {
  const std::string stream =
      "\r\nPOST /backend/?feed=a%20b&x=1+2&flag HTTP/1.1\r\nHost: games.example\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\ncontent-length: 5\r\n\r\nhello"
      "POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n3;name=value\r\nabc\r\n0A\r\n0123456789\r\n0\r\n"
      "Trailer: ignored\r\n\r\n"
      "GET / HTTP/1.0\nConnection: keep-alive\n\n";
  for (const size_t piece : {stream.size(), size_t{1}, size_t{2}, size_t{7}}) {
    const Read read = ReadAll(stream, piece);
    ASSERT_EQ(read.refusal, 0) << piece;
    ASSERT_EQ(read.requests.size(), 3u) << piece;
    const HttpRequest& first = read.requests[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/backend/");
    using Query = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(first.query, (Query{{"feed", "a b"}, {"x", "1 2"}, {"flag", ""}}));
    EXPECT_EQ(first.host, "games.example");
    EXPECT_EQ(first.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(first.body, "hello");
    EXPECT_EQ(read.requests[1].body, "abc0123456789");
    EXPECT_EQ(read.requests[2].method, "GET");
    EXPECT_TRUE(read.keepAlive);
  }
}

TEST(HttpRequestReaderTest, RequestsThatCouldBeReadTwoWaysOrPastTheirLimitsAreRefused) {
  HttpReadLimits limits;
  limits.maxBodyBytes = 16;
  limits.maxHeadBytes = 256;
  const std::string post = "POST / HTTP/1.1\r\n";
  const std::pair<std::string, int> cases[] = {
      {post + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400},
      {post + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc", 400},
      {post + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
      {post + "Content-Length: -1\r\n\r\n", 400},
      {post + "Content-Length: 0x10\r\n\r\n", 400},
      {post + "Content-Length : 3\r\n\r\nabc", 400},
      {post + "X-A: 1\r\n folded\r\nContent-Length: 3\r\n\r\nabc", 400},
      {post + "Transfer-Encoding: gzip, chunked\r\n\r\n", 501},
      {post + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
      {"POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
      {post + "Content-Length: 17\r\n\r\n", 413},
      {post + "Content-Length: 99999999999999999999\r\n\r\n", 400},
      {post + "Transfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n1\r\nx\r\n0\r\n\r\n", 413},
      {post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {post + "Transfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n", 400},
      {post + "X-Big: " + std::string(300, 'b') + "\r\n\r\n", 431},
      {"POST / HTTP/2.0\r\n\r\n", 505},
      {"POST /\r\n\r\n", 400},
      {post + "Expect: something-else\r\n\r\n", 417},
  };
  for (const auto& [bytes, status] : cases) {
    for (const size_t piece : {bytes.size(), size_t{1}}) {
      EXPECT_EQ(ReadAll(bytes, piece, limits).refusal, status) << bytes;
    }
  }
}

TEST(HttpRequestReaderTest, ConnectionAndExpectationAreRead) {
  HttpRequestReader reader(HttpReadLimits{});
  const std::string head = "POST / HTTP/1.1\r\nConnection: Close\r\nExpect: 100-Continue\r\nContent-Length: 2\r\n\r\n";
  EXPECT_EQ(reader.Feed(head + "ok"), head.size());  // stops after the head
  EXPECT_TRUE(reader.headDone());
  EXPECT_TRUE(reader.expectsContinue());
  EXPECT_FALSE(reader.keepAlive());
  EXPECT_EQ(reader.Feed("ok"), 2u);
  EXPECT_EQ(reader.stage(), HttpRequestReader::Stage::Done);
  reader.Reset();
  EXPECT_EQ(reader.Feed("GET / HTTP/1.0\r\n\r\n"), 18u);
  EXPECT_EQ(reader.stage(), HttpRequestReader::Stage::Done);
  EXPECT_FALSE(reader.keepAlive());
}

}  // namespace
}  // namespace bg::server
