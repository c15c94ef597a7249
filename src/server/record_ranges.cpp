#include "server/record_ranges.h"

namespace bg::server {

std::optional<std::string> OutOfRange(const GameBackend::UserSave& save) {
  for (const GameBackend::IntField& f : GameBackend::kUserSaveFields) {
    if (save.*f.field < 0) return std::string(f.name) + " is below 0";
  }
  return std::nullopt;
}

std::optional<std::string> OutOfRange(const GameBackend::UserProgress& progress) {
  if (progress.lastOpenLevel < 1) return std::string("lastOpenLevel is below 1");
  size_t entry = 0;
  for (const GameBackend::LevelData& level : progress.levels) {
    ++entry;
    const std::string where = "level entry " + std::to_string(entry);
    if (level.number < 1) return where + ": number is below 1";
    if (level.score < 0) return where + ": score is below 0";
    if (level.stars < 0 || level.stars > 3) return where + ": stars are not 0 to 3";
  }
  return std::nullopt;
}

}  // namespace bg::server
