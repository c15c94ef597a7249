// What the desktop and the browser clients share: form posts encoded alike, so the backend reads the
// same bytes from both, and the same names for failures in the log.
#include <cctype>

#include "platform/http_client.h"

namespace bg {

const char* ToString(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::None: return "none";
    case HttpFailure::Refused: return "refused";
    case HttpFailure::CannotResolveHost: return "cannotResolveHost";
    case HttpFailure::CannotConnect: return "cannotConnect";
    case HttpFailure::Timeout: return "timeout";
    case HttpFailure::TooLarge: return "tooLarge";
    case HttpFailure::Other: return "other";
  }
  return "other";
}

std::string UrlEncodeForm(const std::vector<HttpFormField>& fields) {
  std::string out;
  auto escape = [&out](const std::string& s) {
    static const char* kHex = "0123456789ABCDEF";
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
        out += static_cast<char>(c);
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  };
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '&';
    escape(fields[i].name);
    out += '=';
    escape(fields[i].value);
  }
  return out;
}

}  // namespace bg
