/*
 * Turns the bytes of a connection into one HttpRequest at a time, as a state machine driven by
 * stage_. Feed hands bytes to FeedHead until the blank line that ends the head is found; ParseHead
 * then reads the whole head at once and settles how the body is framed. The body follows either by
 * declared length in Feed itself or through the chunk states of FeedChunked. Each step returns how
 * many bytes it consumed, and the caller offers the rest again. Once a request is Done or Refused,
 * Feed takes nothing until Reset prepares the reader for the next one.
 */
#include "server/http_request_reader.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "server/http_text.h"

namespace bg::server {
namespace {

// The comma-separated elements of a header value, trimmed, empty ones left out.
std::vector<std::string_view> Elements(std::string_view value);

// Whether an Accept-Encoding value takes gzip: named, and not with a weight of zero.
bool AcceptsGzip(std::string_view value) {
  for (std::string_view coding : Elements(value)) {
    const size_t semi = coding.find(';');
    std::string_view token = coding.substr(0, semi);
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.remove_suffix(1);
    // A "*" stands for any coding, so it counts as gzip here.
    if (!EqualsNoCase(token, "gzip") && token != "*") continue;
    std::string weight;
    if (semi != std::string_view::npos)
      for (char c : coding.substr(semi + 1))
        if (c != ' ' && c != '\t') weight += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "q=0" and "q=0.000" hold nothing but zeros and dots from index 2 on, so they mean no; in
    // "q=0.5" the 5 is found and the coding is accepted. A coding without a weight leaves the
    // string empty and is accepted too.
    const bool zero = weight.rfind("q=0", 0) == 0 && weight.find_first_not_of("0.", 2) == std::string::npos;
    if (!zero) return true;
  }
  return false;
}

// The views point into the storage behind `value`, so they last only as long as the header text
// does. "gzip, ,br" gives "gzip" and "br".
std::vector<std::string_view> Elements(std::string_view value) {
  std::vector<std::string_view> out;
  while (!value.empty()) {
    const size_t comma = value.find(',');
    const std::string_view item = Trim(value.substr(0, comma));
    if (!item.empty()) out.push_back(item);
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return out;
}

// The next line of `text` from `at`, without its CRLF (or bare LF); `at` moves past it.
std::string_view NextLine(std::string_view text, size_t& at) {
  const size_t end = text.find('\n', at);
  // Without a newline `end` is npos and the huge count is cut to the rest of the text by substr.
  // At the end of the text the result is an empty line, which looks the same as a blank one.
  std::string_view line = text.substr(at, end - at);
  at = end == std::string_view::npos ? text.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A query key or value; one with a broken escape is taken as it stands.
std::string Unescape(std::string_view text) { return PercentDecode(text).value_or(std::string(text)); }

// Splits first and decodes afterwards, so an escaped '&' or '=' stays inside its key or value.
// "/p?a=1&b&&c=x=y#z" gives the path "/p" and the pairs (a, 1), (b, empty) and (c, x=y). The path
// is stored undecoded.
void ReadTarget(std::string_view target, HttpRequest& request) {
  const size_t question = target.find('?');
  request.path = std::string(target.substr(0, question));
  if (question == std::string_view::npos) return;
  std::string_view query = target.substr(question + 1);
  const size_t hash = query.find('#');
  if (hash != std::string_view::npos) query = query.substr(0, hash);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (!pair.empty()) {
      const size_t eq = pair.find('=');
      request.query.emplace_back(Unescape(pair.substr(0, eq)),
                                 eq == std::string_view::npos ? std::string() : Unescape(pair.substr(eq + 1)));
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
}

}  // namespace

// Puts every member except limits_ back to its initial value. A member added to the reader must be
// reset here as well, or it carries over from one request to the next on a kept connection.
void HttpRequestReader::Reset() {
  stage_ = Stage::Head;
  started_ = headRead_ = false;
  head_.clear();
  request_ = HttpRequest{};
  refusal_ = 0;
  why_.clear();
  keepAlive_ = true;
  expectContinue_ = chunked_ = false;
  declaredLength_ = 0;
  chunk_ = Chunk::Size;
  line_.clear();
  chunkLeft_ = 0;
  trailerBytes_ = 0;
}

// Returns false so that ParseHead can refuse and leave in one statement. The connection can't be
// kept, because where the refused request ends is not known.
bool HttpRequestReader::Refuse(int status, std::string why) {
  stage_ = Stage::Refused;
  refusal_ = status;
  why_ = std::move(why);
  keepAlive_ = false;
  return false;
}

size_t HttpRequestReader::Feed(std::string_view bytes) {
  switch (stage_) {
    case Stage::Head: return FeedHead(bytes);
    case Stage::Body: {
      if (chunked_) return FeedChunked(bytes);
      // The body grows by no more than what is left of the declared length, so this subtraction
      // can't wrap. Bytes beyond the length stay with the caller as the start of the next request.
      const size_t take = static_cast<size_t>(std::min<uint64_t>(bytes.size(), declaredLength_ - bodyBytes()));
      request_.body.append(bytes.data(), take);
      if (bodyBytes() == declaredLength_) stage_ = Stage::Done;
      return take;
    }
    default: return 0;
  }
}

size_t HttpRequestReader::FeedHead(std::string_view bytes) {
  size_t taken = 0;
  // Blank lines before a request are skipped, as clients may send one after a body.
  if (head_.empty()) {
    while (taken < bytes.size() && (bytes[taken] == '\r' || bytes[taken] == '\n')) ++taken;
    bytes.remove_prefix(taken);
  }
  // A piece of nothing but blank lines is consumed without marking the request as started.
  if (bytes.empty()) return taken;
  started_ = true;
  // The head ends at the first empty line; look for it across the join with what came before.
  const size_t before = head_.size();
  // Can't wrap: a head that reached the limit without its end was refused in the call that filled
  // it.
  const size_t room = limits_.maxHeadBytes - before;
  head_.append(bytes.data(), std::min(bytes.size(), room));
  size_t end = std::string::npos;
  // The end may be split between two pieces, so the search steps back three bytes. If head_ stops
  // after "\r\n\r" and the next piece starts with "\n", the first newline lies two bytes before
  // the join and is still seen.
  for (size_t i = before >= 3 ? before - 3 : 0; i < head_.size(); ++i) {
    if (head_[i] != '\n') continue;
    if (i + 1 < head_.size() && head_[i + 1] == '\n') {
      end = i + 2;
      break;
    }
    if (i + 2 < head_.size() && head_[i + 1] == '\r' && head_[i + 2] == '\n') {
      end = i + 3;
      break;
    }
  }
  if (end == std::string::npos) {
    if (head_.size() >= limits_.maxHeadBytes) Refuse(431, "request head too large");
    return taken + bytes.size();
  }
  // The append may have copied bytes from beyond the head. They are cut off here and left out of
  // the count, so the caller offers them again as body. With 10 bytes held before and an end at
  // 40, 30 bytes of this piece are used.
  head_.resize(end);
  head_.shrink_to_fit();
  const size_t used = end - before;
  headRead_ = true;
  if (!ParseHead()) return taken + used;
  // A request without a body is complete now; no further bytes need come to move it out of Body.
  if (stage_ == Stage::Body && !chunked_ && declaredLength_ == 0) stage_ = Stage::Done;
  return taken + used;
}

// Runs once, on a complete head. Checks that depend on two headers, or on a header and the
// version, wait until after the loop, since headers may come in any order.
bool HttpRequestReader::ParseHead() {
  size_t at = 0;
  const std::string_view head(head_);
  const std::string_view requestLine = NextLine(head, at);
  const size_t sp1 = requestLine.find(' ');
  const size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
  // Exactly two spaces are allowed: one before the target and one after it.
  if (sp2 == std::string_view::npos || requestLine.find(' ', sp2 + 1) != std::string_view::npos) {
    return Refuse(400, "malformed request line");
  }
  const std::string_view method = requestLine.substr(0, sp1);
  const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view version = requestLine.substr(sp2 + 1);
  if (!IsToken(method) || target.empty()) return Refuse(400, "malformed request line");
  if (version.size() != 8 || version.substr(0, 7) != "HTTP/1.") {
    // "HTTP/2.0" is HTTP in a version not served and gets 505; text that doesn't start with
    // "HTTP/" gets 400.
    return Refuse(version.substr(0, 5) == "HTTP/" ? 505 : 400, "only HTTP/1.0 and HTTP/1.1 are spoken here");
  }
  const bool http10 = version[7] == '0';
  if (!http10 && version[7] != '1') return Refuse(505, "only HTTP/1.0 and HTTP/1.1 are spoken here");
  request_.method = std::string(method);
  ReadTarget(target, request_);
  // HTTP/1.1 keeps the connection unless told to close it, HTTP/1.0 closes it unless asked to keep
  // it. The Connection header below can change this.
  keepAlive_ = !http10;

  size_t headers = 0;
  bool sawLength = false, sawCoding = false, sawType = false, sawHost = false;
  for (std::string_view line = NextLine(head, at); !line.empty(); line = NextLine(head, at)) {
    if (++headers > limits_.maxHeaders) return Refuse(431, "too many headers");
    if (line.front() == ' ' || line.front() == '\t') return Refuse(400, "folded header line");
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return Refuse(400, "malformed header");
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = Trim(line.substr(colon + 1));
    if (EqualsNoCase(name, "Content-Length")) {
      if (sawLength) return Refuse(400, "more than one Content-Length");
      sawLength = true;
      // Eighteen digits fit in 64 bits, so stoull can't overflow and throw. Signs and inner spaces
      // fail the digit test.
      if (value.empty() || value.size() > 18 ||
          !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return Refuse(400, "malformed Content-Length");
      }
      declaredLength_ = std::stoull(std::string(value));
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
      if (sawCoding) return Refuse(400, "more than one Transfer-Encoding");
      sawCoding = true;
      const std::vector<std::string_view> codings = Elements(value);
      if (codings.size() != 1 || !EqualsNoCase(codings.front(), "chunked")) {
        return Refuse(501, "only the chunked transfer coding is taken");
      }
      chunked_ = true;
    } else if (EqualsNoCase(name, "Connection")) {
      for (std::string_view option : Elements(value)) {
        if (EqualsNoCase(option, "close")) keepAlive_ = false;
        if (EqualsNoCase(option, "keep-alive") && http10) keepAlive_ = true;
      }
    } else if (EqualsNoCase(name, "Expect")) {
      if (!EqualsNoCase(value, "100-continue")) return Refuse(417, "unknown expectation");
      // An HTTP/1.0 client doesn't know interim answers, so its expectation is accepted and
      // ignored.
      expectContinue_ = !http10;
    } else if (EqualsNoCase(name, "Content-Type") && !sawType) {
      sawType = true;
      request_.contentType = std::string(value);
    } else if (EqualsNoCase(name, "Host") && !sawHost) {
      sawHost = true;
      request_.host = std::string(value);
    } else if (EqualsNoCase(name, "Accept-Encoding")) {
      if (AcceptsGzip(value)) request_.acceptsGzip = true;
    } else if (EqualsNoCase(name, "If-None-Match")) {
      request_.ifNoneMatch = std::string(value);
    }
  }
  if (sawLength && sawCoding) return Refuse(400, "Content-Length beside Transfer-Encoding");
  if (chunked_ && http10) return Refuse(400, "chunked transfer coding in HTTP/1.0");
  // Refused on the declared length alone, before any of the body is stored.
  if (declaredLength_ > limits_.maxBodyBytes) return Refuse(413, "request body too large");
  stage_ = Stage::Body;
  return true;
}

// Works through the body by chunk_. For "5\r\nhello\r\n0\r\n\r\n", Size reads "5", Data copies
// five bytes, DataEnd takes the line end after them, Size reads "0", and Trailer ends the request
// at the empty line. All state lives in members, so a piece may end at any byte.
size_t HttpRequestReader::FeedChunked(std::string_view bytes) {
  constexpr size_t kMaxLine = 256;
  constexpr size_t kMaxTrailers = 4096;
  size_t at = 0;
  while (at < bytes.size() && stage_ == Stage::Body) {
    if (chunk_ == Chunk::Data) {
      const size_t take = static_cast<size_t>(std::min<uint64_t>(chunkLeft_, bytes.size() - at));
      request_.body.append(bytes.data() + at, take);
      at += take;
      chunkLeft_ -= take;
      if (chunkLeft_ == 0) chunk_ = Chunk::DataEnd;
      continue;
    }
    // The other states read a line.
    const size_t newline = bytes.find('\n', at);
    const size_t end = newline == std::string_view::npos ? bytes.size() : newline;
    // A line cut off by the end of the piece waits in line_ for the next call.
    line_.append(bytes.data() + at, end - at);
    at = newline == std::string_view::npos ? bytes.size() : newline + 1;
    // Tested before the newline is known to have come, so a line without an end can't keep growing
    // from call to call.
    if (line_.size() > kMaxLine) {
      Refuse(400, "malformed chunked body");
      return at;
    }
    if (newline == std::string_view::npos) break;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    const std::string line = std::move(line_);
    line_.clear();
    switch (chunk_) {
      case Chunk::DataEnd:
        if (!line.empty()) Refuse(400, "malformed chunked body");
        chunk_ = Chunk::Size;
        break;
      case Chunk::Size: {
        const std::string_view size = Trim(std::string_view(line).substr(0, line.find(';')));
        // Fifteen hex digits are at most 60 bits, so the conversion below can't overflow.
        if (size.empty() || size.size() > 15 || !std::all_of(size.begin(), size.end(), [](char c) {
              return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            })) {
          Refuse(400, "malformed chunked body");
          break;
        }
        chunkLeft_ = std::stoull(std::string(size), nullptr, 16);
        // Compared with the room left rather than by adding, which could overflow. With a limit of
        // 262144 and 262000 bytes read, 144 remain: a chunk of 90 (hex) fits, and one of 91 is
        // refused.
        if (chunkLeft_ > limits_.maxBodyBytes - bodyBytes()) {
          Refuse(413, "request body too large");
        } else {
          chunk_ = chunkLeft_ == 0 ? Chunk::Trailer : Chunk::Data;
        }
        break;
      }
      case Chunk::Trailer:
        // Trailers are counted, with two bytes for each line end, and dropped.
        trailerBytes_ += line.size() + 2;
        if (trailerBytes_ > kMaxTrailers) {
          Refuse(431, "trailers too large");
        } else if (line.empty()) {
          stage_ = Stage::Done;
        }
        break;
      // Data is dealt with at the top of the loop and doesn't reach this switch.
      case Chunk::Data: break;
    }
  }
  return at;
}

}  // namespace bg::server
