#pragma once
// One request as the backend sees it, and its answer, apart from the HTTP library. The backend is
// one endpoint: every path answers alike, so the game's address may carry whatever path a proxy
// in front of the server needs.
#include <string>
#include <utility>
#include <vector>

namespace bg::server {

struct HttpRequest {
  std::string method;
  std::string contentType;
  std::string body;
  // The path without its query, and the query's keys and values percent-decoded, in their order:
  // the backend ignores them, the cross-promotion feeds are chosen by them.
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
  std::string host;          // the Host header as the client sent it
  bool acceptsGzip = false;  // Accept-Encoding names gzip (without q=0)
  std::string ifNoneMatch;   // the If-None-Match header as sent
};

struct HttpAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace bg::server
