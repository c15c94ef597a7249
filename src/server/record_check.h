#pragma once
// What the server asks of the record codec: whether pushed bytes are the record they claim to be,
// and the hash and Base64 texts the game compares and reads.
#include <string>
#include <string_view>

namespace bg::server {

class RecordCheck {
 public:
  virtual ~RecordCheck() = default;
  virtual bool IsUserSave(std::string_view bytes) const = 0;
  virtual bool IsUserProgress(std::string_view bytes) const = 0;
  // Base64 of the MD5 of the bytes, as the game computes it.
  virtual std::string Md5Base64(std::string_view bytes) const = 0;
  virtual std::string Base64(std::string_view bytes) const = 0;
};

}  // namespace bg::server
