#pragma once
// The records the game exchanges with its backend and packs as settings, and their bytes in the
// standard .NET binary format, identical to what the C# clients write for the same values (the
// backend compares MD5 hashes of these bytes across devices).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/nrbf/graph.h"
#include "platform/nrbf/list.h"

namespace bg::GameBackend {

struct UserSave {
  int32_t bonus1Count = 0;  // boost counts in the order of BoostType, ExtraMoves first
  int32_t bonus2Count = 0;
  int32_t bonus3Count = 0;
  int32_t bonus4Count = 0;
  int32_t bonus5Count = 0;
  int32_t bonus6Count = 0;
  int32_t bonus7Count = 0;
  int32_t bonus8Count = 0;
  int32_t gemsCount = 0;
  bool operator==(const UserSave&) const = default;
};

struct LevelData {
  int32_t number = 0;
  int32_t score = 0;
  int32_t stars = 0;
  bool operator==(const LevelData&) const = default;
};

struct UserProgress {
  nrbf::List<LevelData> levels;
  int32_t lastOpenLevel = 0;
  bool operator==(const UserProgress&) const = default;
};

// The best of two copies of one player's progress, level by level (the place in the list gives the
// level): the higher stars and the higher best score of each, a level held by one copy only taken
// from it. Built as the game builds its own record, one level at a time, so that equal progress
// always gives equal bytes.
UserProgress MergeProgress(const UserProgress& a, const UserProgress& b);
// The same scores and stars level by level, however the lists were grown.
bool SameLevels(const UserProgress& a, const UserProgress& b);

struct IntField {
  std::string_view name;
  int32_t UserSave::*field;
};
inline constexpr IntField kUserSaveFields[] = {
    {"bonus1Count", &UserSave::bonus1Count}, {"bonus2Count", &UserSave::bonus2Count},
    {"bonus3Count", &UserSave::bonus3Count}, {"bonus4Count", &UserSave::bonus4Count},
    {"bonus5Count", &UserSave::bonus5Count}, {"bonus6Count", &UserSave::bonus6Count},
    {"bonus7Count", &UserSave::bonus7Count}, {"bonus8Count", &UserSave::bonus8Count},
    {"gemsCount", &UserSave::gemsCount},
};

}  // namespace bg::GameBackend

namespace bg::AdMobWrapper {

struct AdMobData {
  bool Enabled = true;
  bool TestMode = false;
  std::optional<std::string> rating;
  bool childContent = false;
  std::vector<std::string> AndroidRewardVideoId{""};
  std::vector<std::string> iOSRewardVideoId{""};
  std::vector<std::string> AndroidBannersId{""};
  std::vector<std::string> iOSBannersId{""};
  std::vector<std::string> AndroidInterstitialId{""};
  std::vector<std::string> iOSInterstitialId{""};
  std::vector<std::string> appId{""};

  // In a stream a string is one object written once and referred to afterwards, whatever its text:
  // C# shares one "" literal among all the default entries, but two equal ids typed in separately are
  // two objects. Without this list the writer does what the C# settings do: every empty text is the
  // one shared "", every other text an object of its own. A record read from a stream that shared its
  // strings otherwise keeps here, for each string in stream order (`rating` first, present or not,
  // then the entries of the lists in member order), the position of the earlier string it is the same
  // object as, or -1. The writer follows it only while it still fits the texts.
  std::vector<int32_t> sameStringAs;

  bool operator==(const AdMobData&) const = default;
};

struct IdList {
  std::string_view name;
  std::vector<std::string> AdMobData::*list;
};
inline constexpr IdList kIdLists[] = {
    {"AndroidRewardVideoId", &AdMobData::AndroidRewardVideoId},
    {"iOSRewardVideoId", &AdMobData::iOSRewardVideoId},
    {"AndroidBannersId", &AdMobData::AndroidBannersId},
    {"iOSBannersId", &AdMobData::iOSBannersId},
    {"AndroidInterstitialId", &AdMobData::AndroidInterstitialId},
    {"iOSInterstitialId", &AdMobData::iOSInterstitialId},
    {"appId", &AdMobData::appId},
};

}  // namespace bg::AdMobWrapper

namespace bg::nrbf {

std::vector<uint8_t> Write(const GameBackend::UserSave& save);
std::vector<uint8_t> Write(const GameBackend::UserProgress& progress);
// The id lists are written as string arrays.
std::vector<uint8_t> Write(const AdMobWrapper::AdMobData& settings);

Result<GameBackend::UserSave> ReadUserSave(std::span<const uint8_t> bytes);
Result<GameBackend::UserProgress> ReadUserProgress(std::span<const uint8_t> bytes);
// The most text one settings record may expand to: one string can be referred to from many slots, so
// a small stream could otherwise ask for gigabytes of copies.
inline constexpr size_t kMaxSettingsText = 1 << 20;

// Takes the id lists as string arrays or as generic lists of strings.
Result<AdMobWrapper::AdMobData> ReadAdMobData(std::span<const uint8_t> bytes);

using AnyRecord = std::variant<GameBackend::UserSave, GameBackend::UserProgress, AdMobWrapper::AdMobData>;
// Whichever of the three records the stream holds.
Result<AnyRecord> ReadAnyRecord(std::span<const uint8_t> bytes);

// The class name a record is written under ("GameBackend.UserSave", ...).
std::string_view ClassName(const AnyRecord& record);

}  // namespace bg::nrbf
