#include "server/game_records.h"

#include <openssl/evp.h>

#include <vector>

namespace bg::server {
namespace {

// Until the game's record codec is in the platform layer this checks only the frame of a stream
// (header first, end record last, the class named); the codec's safe reader replaces it.
bool LooksLike(std::string_view bytes, std::string_view className) {
  return bytes.size() > 20 && bytes.front() == '\0' && bytes.back() == '\x0B' &&
         bytes.find(className) != std::string_view::npos;
}

class Records final : public RecordCheck {
 public:
  bool IsUserSave(std::string_view bytes) const override { return LooksLike(bytes, "GameBackend.UserSave"); }
  bool IsUserProgress(std::string_view bytes) const override { return LooksLike(bytes, "GameBackend.UserProgress"); }
  std::string Md5Base64(std::string_view bytes) const override {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    return Base64(std::string_view(reinterpret_cast<const char*>(digest), size));
  }
  std::string Base64(std::string_view bytes) const override {
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), n);
  }
};

}  // namespace

const RecordCheck& GameRecords() {
  static const Records records;
  return records;
}

}  // namespace bg::server
