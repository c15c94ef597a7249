#pragma once
// The game's web page served beside the backend (serve --web DIR): GET and HEAD of a file of the
// folder, "/" being its index.html. Only files inside the folder are reachable: a path with a
// ".." or hidden segment, a backslash or a NUL is refused, and a file whose real place (links
// followed) lies outside the folder is not found. Answers carry the file's type (the wasm as
// application/wasm, as browsers require to compile it while it downloads), an ETag the browser
// revalidates with ("no-cache": a new build is never hidden behind an old copy, an unchanged one
// costs a 304), and gzip when the browser takes it, compressed once per version of a file.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/http_message.h"

namespace bg::server {

class WebFiles {
 public:
  // Throws std::runtime_error when `dir` is not a folder.
  explicit WebFiles(const std::string& dir);

  // The answer for a GET or HEAD, nothing for any other method (the backend's).
  std::optional<HttpAnswer> Answer(const HttpRequest& request) const;

  // Files larger than this are not served (the page's largest, the wasm, is a few MiB).
  static constexpr uintmax_t kMaxFileBytes = uintmax_t{128} << 20;

 private:
  struct Cached {
    std::string etag;
    std::shared_ptr<const std::string> gzip;
  };
  std::filesystem::path root_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, Cached> compressed_;
};

// The content type served for a file name.
std::string WebContentType(const std::string& fileName);

}  // namespace bg::server
