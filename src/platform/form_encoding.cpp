// Form posts are encoded the same way on the desktop and in the browser, so the backend reads the
// same bytes from both.
#include <cctype>

#include "platform/http_client.h"

namespace bg {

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
