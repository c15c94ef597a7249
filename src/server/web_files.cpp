/*
 * Answers requests for the web page from one folder on disk. A request path is first checked as
 * text, then resolved on the disk and checked again, so links are judged by where they really
 * lead. Size and modification time make the tag that decides between a 304 and a full body. Gzip
 * bodies are kept in a map shared by the request threads under a mutex, while the file itself is
 * read anew for each full answer.
 */
#include "server/web_files.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace bg::server {
namespace fs = std::filesystem;
namespace {

HttpAnswer Status(int status, const std::string& text) {
  HttpAnswer a;
  a.status = status;
  a.contentType = "text/plain; charset=utf-8";
  a.body = text + "\n";
  return a;
}

// The lower-cased text after the last dot: "App.WASM" gives "wasm". A name without a dot gives "",
// which the type table does not hold.
std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string e = name.substr(dot + 1);
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e;
}

// The prefix test is needed because the text types carry a charset: "text/css; charset=utf-8"
// equals no bare type name.
bool Compressible(const std::string& type) {
  return type.rfind("text/", 0) == 0 || type == "application/wasm" || type == "application/octet-stream" ||
         type == "application/json" || type == "image/svg+xml" || type == "text/javascript";
}

// The request's path as segments of the folder; nothing when it could name anything outside it.
std::optional<std::string> RelativePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return std::nullopt;
  // The reader hands the path over as it came; an escaped dot or slash is not a name of ours.
  if (path.find('%') != std::string::npos) return std::nullopt;
  std::string out;
  size_t at = 1;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(at, end - at);
    at = end + 1;
    // Doubled slashes collapse: "/js//app.js" becomes "js/app.js". A trailing slash also ends
    // here, as an empty last segment.
    if (segment.empty()) continue;
    if (segment[0] == '.') return std::nullopt;  // "..", "." and hidden files alike
    if (!out.empty()) out += '/';
    out += segment;
  }
  // "/" becomes "index.html" and "/docs/" becomes "docs/index.html". "/docs" stays "docs", and if
  // that is a folder, Answer finds no regular file and says 404.
  if (out.empty() || path.back() == '/') out += out.empty() ? "index.html" : "/index.html";
  return out;
}

std::optional<std::string> Gzip(const std::string& data) {
  z_stream z{};
  // windowBits 15 + 16: a gzip stream, as Content-Encoding: gzip means.
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room for
  // the whole stream. It must come after deflateInit2, whose settings it takes into account.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  // Read before deflateEnd releases the stream's state; the buffer is then cut from its worst-case
  // size to this length.
  const size_t written = z.total_out;
  deflateEnd(&z);
  // Any other result means an incomplete stream, which must not be sent. The caller then falls
  // back to the plain bytes.
  if (rc != Z_STREAM_END) return std::nullopt;
  out.resize(written);
  return out;
}

}  // namespace

std::string WebContentType(const std::string& fileName) {
  static const std::map<std::string, std::string> kTypes = {
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"wasm", "application/wasm"},
      {"data", "application/octet-stream"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"png", "image/png"},
      {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},
      {"txt", "text/plain; charset=utf-8"},
      {"webmanifest", "application/manifest+json"},
  };
  const auto it = kTypes.find(Extension(fileName));
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

WebFiles::WebFiles(const std::string& dir) {
  std::error_code ec;
  // The root is resolved once, links included, because Answer compares it as text with resolved
  // file paths. A folder that does not exist already fails here.
  root_ = fs::canonical(dir, ec);
  if (ec || !fs::is_directory(root_, ec)) throw std::runtime_error("--web: " + dir + " is not a folder");
}

std::optional<HttpAnswer> WebFiles::Answer(const HttpRequest& request) const {
  if (request.method != "GET" && request.method != "HEAD") return std::nullopt;
  const auto relative = RelativePath(request.path);
  if (!relative) return Status(404, "not found");
  std::error_code ec;
  // Resolving needs the file to exist, so a missing one ends here too.
  const fs::path file = fs::canonical(root_ / *relative, ec);
  if (ec) return Status(404, "not found");
  // A link inside the folder that leads out of it is as good as missing.
  const std::string rootText = root_.string() + "/";
  // The slash at the end of rootText matters: with the root "/srv/web", a file in "/srv/web2"
  // would otherwise pass as inside.
  if (file.string().compare(0, rootText.size(), rootText) != 0) return Status(404, "not found");
  if (!fs::is_regular_file(file, ec)) return Status(404, "not found");
  const uintmax_t size = fs::file_size(file, ec);
  if (ec || size > kMaxFileBytes) return Status(404, "not found");
  const auto mtime = fs::last_write_time(file, ec).time_since_epoch().count();
  std::ostringstream tag;
  // Both numbers are in hex: a file of 4096 bytes gets a tag starting with "1000-. The quotes
  // belong to the tag, and If-None-Match is compared with them included.
  tag << '"' << std::hex << size << '-' << mtime << '"';
  const std::string etag = tag.str();

  HttpAnswer a;
  a.contentType = WebContentType(file.filename().string());
  a.headers = {{"ETag", etag}, {"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}};
  const bool compressible = Compressible(a.contentType);
  // Set on plain answers and 304s as well, so that a cache between does not give a gzip body to a
  // client that did not ask for one.
  if (compressible) a.headers.emplace_back("Vary", "Accept-Encoding");
  if (!request.ifNoneMatch.empty() && request.ifNoneMatch == etag) {
    a.status = 304;
    a.contentType.clear();
    return a;
  }
  std::ifstream in(file, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return Status(500, "the file cannot be read");
  if (compressible && request.acceptsGzip && data.size() > 256) {
    std::shared_ptr<const std::string> gz;
    {
      // Only the pointer is copied under the lock. The bytes stay alive through it even if another
      // thread replaces the entry meanwhile.
      std::lock_guard<std::mutex> lock(mutex_);
      const auto it = compressed_.find(*relative);
      if (it != compressed_.end() && it->second.etag == etag) gz = it->second.gzip;
    }
    if (!gz) {
      // Compressed outside the lock: two first requests at once each do it, nobody waits.
      if (auto made = Gzip(data)) {
        gz = std::make_shared<const std::string>(std::move(*made));
        std::lock_guard<std::mutex> lock(mutex_);
        // Keyed by path, so a new version replaces the old one instead of adding to the map.
        compressed_[*relative] = {etag, gz};
      }
    }
    // A result no smaller than the file is still kept in the map, which saves compressing it
    // again, but the plain bytes are sent.
    if (gz && gz->size() < data.size()) {
      a.headers.emplace_back("Content-Encoding", "gzip");
      a.body = *gz;
      return a;
    }
  }
  a.body = std::move(data);
  return a;
}

}  // namespace bg::server
