#pragma once
// Reads one HTTP/1.1 request at a time from the bytes a connection delivers, in whatever pieces
// they come. Anything two readers could frame differently is refused rather than guessed at: a
// repeated or malformed Content-Length, Content-Length beside Transfer-Encoding, a transfer coding
// other than chunked, folded header lines, a space before a header's colon. Behind a proxy that
// read such a request the other way, a second request would be hidden in the body.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/http_message.h"

namespace bg::server {

struct HttpReadLimits {
  size_t maxHeadBytes = 8192;  // request line and headers together
  size_t maxHeaders = 64;
  size_t maxBodyBytes = 256 * 1024;
};

class HttpRequestReader {
 public:
  enum class Stage { Head, Body, Done, Refused };

  explicit HttpRequestReader(HttpReadLimits limits) : limits_(limits) {}

  // Takes what it can of `bytes` and returns how many it took. It stops at the end of the head
  // (so the caller may answer "100 Continue" or refuse before the body comes), at the end of the
  // request (what follows belongs to the next one) and when it refuses the request.
  size_t Feed(std::string_view bytes);

  Stage stage() const { return stage_; }
  bool headDone() const { return headRead_; }
  // Whether any byte of this request has come.
  bool started() const { return started_; }
  // When refused: the status to answer (400, 413, 431, 501, 505, 417) and why.
  int refusal() const { return refusal_; }
  const std::string& why() const { return why_; }

  // Known once the head is in.
  bool keepAlive() const { return keepAlive_; }
  bool expectsContinue() const { return expectContinue_; }
  bool hasBody() const { return chunked_ || declaredLength_ > 0; }
  // The Content-Length, when the body has one (not chunked).
  std::optional<size_t> declaredLength() const {
    return chunked_ ? std::nullopt : std::optional<size_t>(static_cast<size_t>(declaredLength_));
  }
  size_t bodyBytes() const { return request_.body.size(); }

  HttpRequest& request() { return request_; }
  // Ready for the next request on the same connection.
  void Reset();

 private:
  size_t FeedHead(std::string_view bytes);
  size_t FeedChunked(std::string_view bytes);
  bool ParseHead();
  bool Refuse(int status, std::string why);

  enum class Chunk { Size, Data, DataEnd, Trailer };

  HttpReadLimits limits_;
  Stage stage_ = Stage::Head;
  bool started_ = false;
  bool headRead_ = false;
  std::string head_;
  HttpRequest request_;
  int refusal_ = 0;
  std::string why_;
  bool keepAlive_ = true;
  bool expectContinue_ = false;
  bool chunked_ = false;
  uint64_t declaredLength_ = 0;
  Chunk chunk_ = Chunk::Size;
  std::string line_;  // a chunk-size or trailer line in the making
  uint64_t chunkLeft_ = 0;
  size_t trailerBytes_ = 0;
};

}  // namespace bg::server
