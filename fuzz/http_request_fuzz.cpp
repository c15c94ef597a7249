// libFuzzer target for the server's request framing: any bytes must be read or refused, never
// crash, and must frame the same requests however the network cuts them into pieces.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "server/http_request_reader.h"

namespace {

struct Framed {
  std::vector<std::string> bodies;
  int refusal = 0;
  bool operator==(const Framed&) const = default;
};

// The requests the bytes hold, read in pieces of at most `piece` bytes.
Framed Frame(std::string_view bytes, size_t piece) {
  bg::server::HttpReadLimits limits;
  limits.maxBodyBytes = 4096;
  limits.maxHeadBytes = 1024;
  bg::server::HttpRequestReader reader(limits);
  Framed framed;
  std::string pending;
  size_t at = 0;
  while (framed.refusal == 0 && (at < bytes.size() || !pending.empty())) {
    if (at < bytes.size()) {
      const size_t n = std::min(piece, bytes.size() - at);
      pending.append(bytes.data() + at, n);
      at += n;
    }
    size_t used = 0;
    bool progress = true;
    while (progress && used < pending.size()) {
      const size_t taken = reader.Feed(std::string_view(pending).substr(used));
      used += taken;
      progress = taken > 0;
      if (reader.stage() == bg::server::HttpRequestReader::Stage::Refused) {
        framed.refusal = reader.refusal();
        break;
      }
      if (reader.stage() == bg::server::HttpRequestReader::Stage::Done) {
        framed.bodies.push_back(reader.request().body);
        reader.Reset();
        progress = true;
      }
    }
    pending.erase(0, used);
    if (at >= bytes.size() && used == 0) break;
  }
  return framed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Framed whole = Frame(bytes, bytes.size() + 1);
  const Framed pieces = Frame(bytes, 1 + data[0] % 17);
  if (!(whole == pieces)) std::abort();
  return 0;
}
