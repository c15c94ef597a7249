#pragma once
// The reference streams of the game's records (written by the .NET formatter, kept in data/nrbf) and
// the values they were written from.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/nrbf/records.h"

namespace bg::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes ReferenceStream(const std::string& id) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "data" / "nrbf" / (id + ".bin");
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Bytes from hex digits; spaces and line breaks are ignored.
inline Bytes Hex(std::string_view hex) {
  Bytes out;
  int high = -1;
  for (char c : hex) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline Bytes Le32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline GameBackend::UserSave TypicalSave() { return {1, 2, 3, 4, 5, 6, 7, 8, 20}; }

// Levels added one by one, the way the game builds its progress.
inline GameBackend::UserProgress ProgressOf(const std::vector<GameBackend::LevelData>& levels, int32_t lastOpenLevel) {
  GameBackend::UserProgress p;
  for (const auto& l : levels) p.levels.Add(l);
  p.lastOpenLevel = lastOpenLevel;
  return p;
}

inline AdMobWrapper::AdMobData ConfiguredSettings() {
  AdMobWrapper::AdMobData d;
  d.Enabled = true;
  d.TestMode = true;
  d.rating = "G";
  d.childContent = true;
  d.AndroidRewardVideoId = {"ca-app-pub-1/1", "ca-app-pub-1/2"};
  d.AndroidBannersId = {"b0"};
  d.AndroidInterstitialId = {"i0", "i1", "i2"};
  d.appId = {"app-a", "app-b"};
  return d;
}

// Each reference stream with the record it holds and the hash the C# side reported for it.
struct ReferenceCase {
  std::string id;
  nrbf::AnyRecord record;
  std::string hash;
};

inline std::vector<ReferenceCase> ReferenceCases() {
  return {
      {"save_typical", TypicalSave(), "0JFgvlKcF+53IC8XtlEQCA=="},
      {"progress_empty", ProgressOf({}, 1), "FTvvtqVoe0W06imFqmItZw=="},
      {"progress_3", ProgressOf({{1, 1200, 1}, {2, 3400, 2}, {3, 0, 0}}, 3), "mONw42/L5dsZTyYdeOSW+A=="},
      {"admob_default_array", AdMobWrapper::AdMobData{}, "9MaxrwLJ0P7RFDkeEdL/fg=="},
      {"admob_configured_array", ConfiguredSettings(), "hYOtAnWUnRPEGIGuIjPVsw=="},
  };
}

inline Bytes WriteAny(const nrbf::AnyRecord& r) {
  return std::visit([](const auto& v) { return nrbf::Write(v); }, r);
}

}  // namespace bg::testing
