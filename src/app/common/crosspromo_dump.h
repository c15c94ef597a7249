#pragma once
// The cross-promotion's part of a scenario dump: the coin, the open panel and what it shows, the
// push offer on screen, and the usage reports sent since the previous dump.
#include <nlohmann/json.hpp>

namespace bg {

nlohmann::ordered_json CrosspromoDump();

}  // namespace bg
