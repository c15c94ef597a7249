#pragma once
// The HTTP side of the server, on libmicrohttpd: a pool of threads each polling its share of the
// connections with epoll, so a few threads serve thousands of kept-alive game clients.
//
// Bodies are bounded before the handler sees them: a declared length over the limit is answered
// 413 before the body is read (a client waiting on "Expect: 100-continue" never sends it); a
// chunked body that grows past the limit is answered 413 too, or its connection closed when it
// goes on growing to twice the limit. Idle connections are closed after a
// while, and the number of open connections is capped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/http_message.h"
#include "server/listen_address.h"

namespace bg::server {

struct HttpServerSettings {
  ListenAddress address;
  size_t maxBodyBytes = 256 * 1024;
  unsigned threads = 4;
  unsigned maxConnections = 2048;
  unsigned idleTimeoutSeconds = 30;
};

class HttpServer {
 public:
  using Handler = std::function<HttpAnswer(const HttpRequest&)>;

  // Listening once constructed; throws std::runtime_error when it cannot. The handler is called
  // from the server's threads, several at once.
  HttpServer(const HttpServerSettings& settings, Handler handler);
  ~HttpServer();  // stops listening and waits for the requests under way
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // The port actually bound (the one asked for, or the system's choice for port 0).
  uint16_t port() const;
  // "http://127.0.0.1:PORT/"
  std::string Url() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bg::server
