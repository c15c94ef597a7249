// The game's records against the streams the .NET formatter wrote for the same values.
#include <gtest/gtest.h>

#include "platform/hash.h"
#include "platform/nrbf/records.h"
#include "platform/nrbf/schema.h"
#include "platform/nrbf/writer.h"
#include "platform/nrbf_fixtures.h"

namespace bg {
namespace {

using namespace bg::testing;
using AdMobWrapper::AdMobData;
using GameBackend::LevelData;
using GameBackend::UserProgress;

// Where two streams part, shown with the bytes around it, so a failure points at the record at fault.
std::string FirstDifference(const Bytes& got, const Bytes& want) {
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  if (i == got.size() && i == want.size()) return "";
  auto around = [i](const Bytes& b) {
    std::string s;
    for (size_t k = i >= 8 ? i - 8 : 0; k < b.size() && k < i + 16; ++k) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02x", b[k]);
      s += buf;
    }
    return s;
  };
  return "streams differ at byte " + std::to_string(i) + " (lengths " + std::to_string(got.size()) + " and " +
         std::to_string(want.size()) + ")\n got  ..." + around(got) + "\n want ..." + around(want);
}

TEST(NrbfRecords, ReferenceStreamsAreWrittenByteForByteFromTheirValues) {
  for (const auto& c : ReferenceCases()) {
    SCOPED_TRACE(c.id);
    const Bytes reference = ReferenceStream(c.id);
    ASSERT_FALSE(reference.empty());
    const Bytes written = WriteAny(c.record);
    EXPECT_EQ(FirstDifference(written, reference), "");
    EXPECT_EQ(Md5Base64(written), c.hash);
  }
}

TEST(NrbfRecords, ReferenceStreamsReadBackToTheirValues) {
  for (const auto& c : ReferenceCases()) {
    SCOPED_TRACE(c.id);
    const Bytes reference = ReferenceStream(c.id);
    const auto any = nrbf::ReadAnyRecord(reference);
    ASSERT_TRUE(any) << any.error;
    EXPECT_TRUE(*any == c.record);
    // The reader for the record's own type agrees, and the readers of the other two refuse it.
    const bool save = nrbf::ReadUserSave(reference).value.has_value();
    const bool progress = nrbf::ReadUserProgress(reference).value.has_value();
    const bool settings = nrbf::ReadAdMobData(reference).value.has_value();
    EXPECT_EQ(save, std::holds_alternative<GameBackend::UserSave>(c.record));
    EXPECT_EQ(progress, std::holds_alternative<UserProgress>(c.record));
    EXPECT_EQ(settings, std::holds_alternative<AdMobData>(c.record));
  }
}

TEST(NrbfRecords, ListGrowsAndCountsChangesLikeTheCSharpList) {
  nrbf::List<LevelData> list;
  EXPECT_EQ(list.capacity(), 0u);
  std::vector<size_t> capacities;
  for (int n = 1; n <= 33; ++n) {
    list.Add({n, n * 100, n % 4});
    capacities.push_back(list.capacity());
  }
  // 0 -> 4 -> 8 -> 16 -> 32 -> 64, each time the array is full.
  for (int n = 1; n <= 33; ++n) {
    const size_t want = n <= 4 ? 4 : n <= 8 ? 8 : n <= 16 ? 16 : n <= 32 ? 32 : 64;
    EXPECT_EQ(capacities[n - 1], want) << n << " levels";
  }
  EXPECT_EQ(list.size(), 33u);
  EXPECT_EQ(list.version(), 33);
  list.Set(0, {1, 5000, 3});
  EXPECT_EQ(list.version(), 34);
  EXPECT_EQ(list[0].score, 5000);
  EXPECT_EQ(list.slots()[40], LevelData{});
  EXPECT_THROW(list.Set(33, {}), std::out_of_range);

  // The change counter wraps round as C#'s unchecked int does.
  auto wrapped = nrbf::List<LevelData>::FromFields({}, 0, INT32_MAX);
  ASSERT_TRUE(wrapped);
  wrapped->Add({});
  EXPECT_EQ(wrapped->version(), INT32_MIN);
}

TEST(NrbfRecords, ProgressReadFromBytesKeepsCapacityVersionAndSpareSlots) {
  // A list whose history the game would not make by adding alone: spare slots still holding old
  // levels, as C# leaves them after RemoveAt on a struct list, and a version far past the size.
  auto levels =
      nrbf::List<LevelData>::FromFields({{1, 900, 1}, {2, 1500, 2}, {7, 70, 1}, {0, 0, 0}, {9, 9, 9}, {}, {}, {}}, 2,
                                        17);
  ASSERT_TRUE(levels);
  UserProgress p{*levels, 2};
  const Bytes written = nrbf::Write(p);
  const auto back = nrbf::ReadUserProgress(written);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back->levels.capacity(), 8u);
  EXPECT_EQ(back->levels.size(), 2u);
  EXPECT_EQ(back->levels.version(), 17);
  EXPECT_EQ(back->levels.slots()[4], (LevelData{9, 9, 9}));
  EXPECT_TRUE(*back == p);
  EXPECT_EQ(nrbf::Write(*back), written);
  EXPECT_NE(written, nrbf::Write(ProgressOf({{1, 900, 1}, {2, 1500, 2}}, 2)));  // same levels, other history
}

// An AdMobData stream whose id lists are List<string>, as an older build of the settings wrote them.
// `lists[i]` holds the string indexes of list i, `spare[i]` the unused capacity after them.
nrbf::Graph SettingsWithLists(std::vector<std::string> strings, std::optional<uint32_t> rating,
                              std::vector<std::vector<uint32_t>> lists, std::vector<int32_t> spare) {
  nrbf::Graph g;
  g.strings = std::move(strings);
  nrbf::ClassObject root{&nrbf::kAdMobDataWithLists, {true, true, nrbf::Null{}, true}};
  if (rating) root.values[2] = nrbf::StringRef{*rating};
  g.objects.emplace_back(std::move(root));
  for (size_t i = 0; i < lists.size(); ++i) {
    const auto size = static_cast<int32_t>(lists[i].size());
    nrbf::StringArray items{size + spare[i], {}};
    for (int32_t k = 0; k < size; ++k) items.entries.emplace_back(k, nrbf::StringRef{lists[i][k]});
    std::get<nrbf::ClassObject>(g.objects[0])
        .values.emplace_back(nrbf::ObjectRef{static_cast<uint32_t>(g.objects.size())});
    g.objects.emplace_back(nrbf::ClassObject{&nrbf::kStringList, {nrbf::ObjectRef{}, size, size}});
    g.objects.emplace_back(std::move(items));
    auto& list = std::get<nrbf::ClassObject>(g.objects[g.objects.size() - 2]);
    list.values[0] = nrbf::ObjectRef{static_cast<uint32_t>(g.objects.size() - 1)};
  }
  return g;
}

TEST(NrbfRecords, SettingsWithGenericListsAreReadAndWrittenAsArrays) {
  // The configured settings, the lists with spare capacity: one null, a short run of nulls, and a run
  // of two billion that a five-byte record stands for.
  const nrbf::Graph g =
      SettingsWithLists({"G", "ca-app-pub-1/1", "ca-app-pub-1/2", "", "b0", "i0", "i1", "i2", "app-a", "app-b"}, 0,
                        {{1, 2}, {3}, {4}, {3}, {5, 6, 7}, {3}, {8, 9}}, {2, 3, 1, INT32_MAX - 1, 1, 0, 254});
  const Bytes lists = nrbf::Write(g);
  const auto read = nrbf::ReadAdMobData(lists);
  ASSERT_TRUE(read) << read.error;
  EXPECT_TRUE(*read == ConfiguredSettings());
  EXPECT_EQ(nrbf::Write(*read), ReferenceStream("admob_configured_array"));
}

TEST(NrbfRecords, EmptyGenericListsMayShareTheOneEmptyArray) {
  // C# gives every new List<string> the same static empty array, so the stream refers to it twice.
  nrbf::Graph g = SettingsWithLists({""}, std::nullopt, {{0}, {0}, {}, {0}, {0}, {0}, {}}, {3, 3, 0, 3, 3, 3, 0});
  auto& appIdList = std::get<nrbf::ClassObject>(g.objects[13]);
  const auto bannersItems = std::get<nrbf::ClassObject>(g.objects[5]).values[0];
  appIdList.values[0] = bannersItems;
  g.objects.pop_back();  // appId's own empty array is no longer referred to
  const auto read = nrbf::ReadAdMobData(nrbf::Write(g));
  ASSERT_TRUE(read) << read.error;
  EXPECT_TRUE(read->AndroidBannersId.empty());
  EXPECT_TRUE(read->appId.empty());
  EXPECT_EQ(read->AndroidRewardVideoId, std::vector<std::string>{""});
}

TEST(NrbfRecords, SettingsKeepHowTheirStreamSharedStrings) {
  // Two streams the writer's own rule would not make: each default entry its own "" object, and one
  // banner id object used for both platforms.
  nrbf::Graph separate = SettingsWithLists({"", "", "", "", "", "", ""}, std::nullopt,
                                           {{0}, {1}, {2}, {3}, {4}, {5}, {6}}, {0, 0, 0, 0, 0, 0, 0});
  nrbf::Graph shared =
      SettingsWithLists({"", "b0"}, std::nullopt, {{0}, {0}, {1}, {1}, {0}, {0}, {0}}, {0, 0, 0, 0, 0, 0, 0});
  // Changing a banner id: the separate objects stay separate, but the shared banner object no longer
  // fits two different texts, so that record falls back to the default rule.
  for (auto [g, keptAfterChange] : {std::pair{&separate, true}, std::pair{&shared, false}}) {
    // As arrays, so the stream can be written back identically.
    auto& root = std::get<nrbf::ClassObject>(g->objects[0]);
    root.shape = &nrbf::kAdMobData;
    for (size_t i = 4; i < root.values.size(); ++i) {
      auto& list = std::get<nrbf::ClassObject>(g->objects[std::get<nrbf::ObjectRef>(root.values[i]).index]);
      root.values[i] = list.values[0];
    }
    nrbf::Graph arrays;
    arrays.strings = g->strings;
    arrays.objects.push_back(root);
    for (size_t i = 4; i < root.values.size(); ++i) {
      auto& ref = std::get<nrbf::ObjectRef>(std::get<nrbf::ClassObject>(arrays.objects[0]).values[i]);
      arrays.objects.push_back(g->objects[ref.index]);
      ref.index = static_cast<uint32_t>(arrays.objects.size() - 1);
    }
    const Bytes stream = nrbf::Write(arrays);
    const auto read = nrbf::ReadAdMobData(stream);
    ASSERT_TRUE(read) << read.error;
    EXPECT_FALSE(read->sameStringAs.empty());
    EXPECT_EQ(nrbf::Write(*read), stream);

    AdMobData changed = *read;
    changed.iOSBannersId = {"b1"};
    AdMobData plain = changed;
    plain.sameStringAs.clear();
    EXPECT_EQ(nrbf::Write(changed) != nrbf::Write(plain), keptAfterChange);
    EXPECT_TRUE(nrbf::ReadAdMobData(nrbf::Write(changed)));
  }
}

}  // namespace
}  // namespace bg
