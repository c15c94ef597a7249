#pragma once
// One request as the backend sees it, and its answer, apart from the HTTP library.
#include <string>
#include <utility>
#include <vector>

namespace bg::server {

struct HttpRequest {
  std::string method;
  std::string path;
  std::string contentType;
  std::string body;
};

struct HttpAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace bg::server
