// Streams for values beyond the reference set, each derived from a reference stream by the rules
// those streams show (the List<T> growth, struct ids from the one counter, inline-then-referred
// strings, the id a reference to a written string uses up), and the writer checked against them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "platform/nrbf/records.h"
#include "platform/nrbf_fixtures.h"

namespace bg {
namespace {

using namespace bg::testing;
using AdMobWrapper::AdMobData;
using GameBackend::LevelData;

Bytes Slice(const Bytes& b, size_t from, size_t to) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

// `base` with its one occurrence of `from` replaced by `to`.
Bytes Replace(const Bytes& base, const Bytes& from, const Bytes& to) {
  const auto at = std::search(base.begin(), base.end(), from.begin(), from.end());
  EXPECT_NE(at, base.end()) << "pattern not in the reference";
  EXPECT_EQ(std::search(at + 1, base.end(), from.begin(), from.end()), base.end()) << "pattern twice in the reference";
  if (at == base.end()) return base;
  Bytes out(base.begin(), at);
  out.insert(out.end(), to.begin(), to.end());
  out.insert(out.end(), at + static_cast<long>(from.size()), base.end());
  return out;
}

Bytes LevelValues(const LevelData& l) { return Cat({Le32(l.number), Le32(l.score), Le32(l.stars)}); }

// A progress stream put together from the pieces of progress_3: the root record up to `levels`, the
// list record up to `_items`, the array record up to its length, the first struct's full class record
// (id -5), then one ClassWithId per further slot with the next negative id.
Bytes ExpectedProgress(const std::vector<LevelData>& slots, int32_t size, int32_t version, int32_t lastOpenLevel) {
  const Bytes ref = ReferenceStream("progress_3");
  Bytes out = Cat({Slice(ref, 0, 0x124), Le32(lastOpenLevel), Slice(ref, 0x128, 0x1f1), Le32(size), Le32(version),
                   Slice(ref, 0x1f9, 0x203), Le32(static_cast<int32_t>(slots.size())), Slice(ref, 0x207, 0x222)});
  for (size_t i = 0; i < slots.size(); ++i) {
    const Bytes head = i == 0 ? Slice(ref, 0x222, 0x25e)
                              : Cat({Hex("01"), Le32(-5 - static_cast<int32_t>(i)), Le32(-5)});
    out = Cat({out, head, LevelValues(slots[i])});
  }
  out.push_back(0x0b);
  return out;
}

TEST(NrbfDerived, TheProgressPiecesRebuildTheReferenceStreams) {
  EXPECT_EQ(ExpectedProgress({}, 0, 0, 1), ReferenceStream("progress_empty"));
  EXPECT_EQ(ExpectedProgress({{1, 1200, 1}, {2, 3400, 2}, {3, 0, 0}, {}}, 3, 3, 3), ReferenceStream("progress_3"));
}

TEST(NrbfDerived, LongerProgressGrowsItsListLikeCSharp) {
  // Capacity after n adds: 4 up to 4 levels, then doubling whenever the array is full.
  const std::pair<int, int> cases[] = {{1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {17, 32}, {40, 64}};
  for (const auto& [n, capacity] : cases) {
    SCOPED_TRACE(std::to_string(n) + " levels");
    std::vector<LevelData> levels;
    for (int i = 1; i <= n; ++i) levels.push_back({i, i * 1000 + 7, i % 4});
    std::vector<LevelData> slots = levels;
    slots.resize(capacity);
    const Bytes expected = ExpectedProgress(slots, n, n, n);
    const auto progress = ProgressOf(levels, n);
    EXPECT_EQ(nrbf::Write(progress), expected);
    const auto back = nrbf::ReadUserProgress(expected);
    ASSERT_TRUE(back) << back.error;
    EXPECT_TRUE(*back == progress);
  }
}

TEST(NrbfDerived, SaveNumbersAreSignedLittleEndian) {
  const Bytes ref = ReferenceStream("save_typical");
  const GameBackend::UserSave save{INT32_MIN, -1, 0, 1, 255, 256, 65536, INT32_MAX, -20};
  Bytes expected = Slice(ref, 0, ref.size() - 37);
  for (const auto& f : GameBackend::kUserSaveFields) expected = Cat({expected, Le32(save.*f.field)});
  expected.push_back(0x0b);
  EXPECT_EQ(nrbf::Write(save), expected);
  const auto back = nrbf::ReadUserSave(expected);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(*back, save);
}

TEST(NrbfDerived, SettingsStreamsForOtherValues) {
  const Bytes configured = ReferenceStream("admob_configured_array");
  const Bytes defaults = ReferenceStream("admob_default_array");
  const std::string unicode = "\xc3\x9c\xe2\x82\xac\xf0\x9f\x98\x80";  // "Ü€😀": 9 bytes of UTF-8
  const std::string longId(300, 'x');                                  // length prefix ac 02

  struct Case {
    const char* what;
    AdMobData settings;
    Bytes expected;
  };
  std::vector<Case> cases;

  // The length prefix counts UTF-8 bytes.
  AdMobData d = ConfiguredSettings();
  d.rating = unicode;
  cases.push_back({"unicode rating", d,
                   Replace(configured, Hex("0603000000 01 47"), Cat({Hex("0603000000 09"), ToBytes(unicode)}))});

  d = ConfiguredSettings();
  d.AndroidBannersId = {longId};
  cases.push_back({"id longer than 127 bytes", d,
                   Replace(configured, Hex("060e000000 02 6230"), Cat({Hex("060e000000 ac02"), ToBytes(longId)}))});

  // The first list empty: the shared "" is first met, and given id 10, in the second array.
  d = AdMobData{};
  d.AndroidRewardVideoId.clear();
  cases.push_back({"empty first list", d,
                   Replace(defaults, Hex("1103000000 01000000 060a000000 00 1104000000 01000000 090a000000"),
                           Hex("1103000000 00000000 1104000000 01000000 060a000000 00"))});

  // An empty rating is the same "" as the default entries: written inline in the root record as id 3,
  // so the arrays become 4 to 10 and all refer back to it.
  d = AdMobData{};
  d.rating = "";
  Bytes emptyRating = Slice(defaults, 0, 0x126);
  emptyRating = Cat({emptyRating, Hex("01 00 0603000000 00 00")});
  for (int id = 4; id <= 10; ++id) emptyRating = Cat({emptyRating, Hex("09"), Le32(id)});
  for (int id = 4; id <= 10; ++id) emptyRating = Cat({emptyRating, Hex("11"), Le32(id), Hex("01000000 0903000000")});
  emptyRating.push_back(0x0b);
  cases.push_back({"empty rating", d, emptyRating});

  // One banner id object for both platforms: the second array refers to string 14 instead of the
  // shared "" (13), and the ids after it stay where they were, since a reference uses up an id either way.
  d = ConfiguredSettings();
  d.iOSBannersId = {"b0"};
  d.sameStringAs = {-1, -1, -1, -1, -1, 4, -1, -1, -1, 3, -1, -1};
  cases.push_back({"shared banner id", d,
                   Replace(configured, Hex("1107000000 01000000 090d000000"), Hex("1107000000 01000000 090e000000"))});

  ASSERT_EQ(Slice(defaults, 0x122, 0x12a), Hex("02000000 01 00 0a 00"));  // where the default root's values start
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nrbf::Write(c.settings), c.expected);
    const auto back = nrbf::ReadAdMobData(c.expected);
    ASSERT_TRUE(back) << back.error;
    EXPECT_TRUE(*back == c.settings);
  }
}

}  // namespace
}  // namespace bg
