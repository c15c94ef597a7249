#pragma once
// The server's own log: one line per event on standard error, safe from any request thread.
// Request fields are never written here whole: tokens and record bytes stay out of the log.
#include <string_view>

namespace bg::server {

void ServerLog(std::string_view line);

}  // namespace bg::server
