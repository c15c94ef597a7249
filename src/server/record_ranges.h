#pragma once
// The values a record may hold. A device that takes the online copy applies it as it stands, so
// a record no game could have written (gems below zero, five stars, level 0) is refused at the
// door rather than stored and handed on.
#include <optional>
#include <string>

#include "platform/nrbf/records.h"

namespace bg::server {

// Why the record cannot be stored, or nothing when every value is in its range: counts and
// scores from 0, stars 0 to 3, level numbers from 1.
std::optional<std::string> OutOfRange(const GameBackend::UserSave& save);
std::optional<std::string> OutOfRange(const GameBackend::UserProgress& progress);

}  // namespace bg::server
