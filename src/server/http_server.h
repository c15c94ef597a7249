#pragma once
// The HTTP side of the server: a few threads, each polling its share of the connections with
// epoll, so a few threads serve thousands of kept-alive game clients. The handler runs on the
// thread that read the request.
//
// Anyone who can reach the port may send anything, slowly or not at all, so every connection is
// bounded in time and memory:
// - a request's head (request line and headers, at most 8 KiB) must be in within `headTimeout` of
//   its first byte (of the connection's opening, for its first request);
// - a body must come at `minBodyBytesPerSecond` on average once its first `bodyGrace` has passed;
//   a declared length over `maxBodyBytes` is answered 413 before the body is read (a client
//   waiting on "Expect: 100-continue" never sends it), a chunked body is answered 413 as soon as
//   it passes the limit;
// - all unfinished bodies together hold at most `maxHeldBodyBytes`; a body that would pass that
//   is answered 503 (one of declared length takes its room whole once its head is in);
// - at most `maxConnections` are open; when a new one comes beyond that, the connection that has
//   waited longest for its request to be whole (or idled longest) is closed to make room, so slow
//   clients cannot keep a player out;
// - kept-alive connections close after `idleTimeoutSeconds` without a request.
// A request whose framing could be read two ways is answered 400 and its connection closed (see
// http_request_reader.h).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/http_message.h"
#include "server/listen_address.h"

namespace bg::server {

struct HttpServerSettings {
  ListenAddress address;
  size_t maxBodyBytes = size_t{256} * 1024;
  unsigned threads = 4;
  unsigned maxConnections = 2048;
  unsigned idleTimeoutSeconds = 30;
  std::chrono::milliseconds headTimeout{5000};
  std::chrono::milliseconds bodyGrace{5000};
  size_t minBodyBytesPerSecond = 4096;
  size_t maxHeldBodyBytes = size_t{64} << 20;
};

class HttpServer {
 public:
  using Handler = std::function<HttpAnswer(const HttpRequest&)>;

  // Listening once constructed; throws std::runtime_error when it cannot. The handler is called
  // from the server's threads, several at once.
  HttpServer(const HttpServerSettings& settings, Handler handler);
  ~HttpServer();  // stops listening; the requests being handled are answered first
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // The port actually bound (the one asked for, or the system's choice for port 0).
  uint16_t port() const;
  // "http://127.0.0.1:PORT/"
  std::string Url() const;

  // What unfinished bodies hold now, and the connections open now.
  size_t HeldBodyBytes() const;
  unsigned OpenConnections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bg::server
