/*
 * Turns the game's records into object graphs for the serialiser and back again. On the way out a
 * record is laid out as a graph whose object and string indexes are worked out here, then handed
 * to the graph writer. On the way in `Read` first matches the bytes against a list of shapes, and
 * the conversions lean on that: they take members by position and type without testing the kinds
 * again, and check just what a shape cannot promise, such as null references, list sizes and the
 * amount of text. Failures travel back as text in a `Result`. Merging and comparing two copies of
 * the progress works on the records alone, without a graph.
 */
#include "platform/nrbf/records.h"

#include <algorithm>
#include <array>

#include "platform/nrbf/reader.h"
#include "platform/nrbf/schema.h"
#include "platform/nrbf/writer.h"

namespace bg::nrbf {
namespace {

using AdMobWrapper::AdMobData;
using GameBackend::LevelData;
using GameBackend::UserProgress;
using GameBackend::UserSave;

template <class T>
Result<T> Failed(std::string why) {
  return Result<T>::Fail(std::move(why));
}

// ---- UserSave

UserSave SaveFrom(const ClassObject& root) {
  UserSave s;
  // The table's order has to be the member order of `kUserSave`, since field i is taken from value
  // i; `Write` fills the values from the same table.
  for (size_t i = 0; i < std::size(GameBackend::kUserSaveFields); ++i) {
    s.*GameBackend::kUserSaveFields[i].field = std::get<int32_t>(root.values[i]);
  }
  return s;
}

// ---- UserProgress

LevelData LevelFrom(const ClassObject& o) {
  return {std::get<int32_t>(o.values[0]), std::get<int32_t>(o.values[1]), std::get<int32_t>(o.values[2])};
}

// Follows root to list to item array. The root must already be known to be a `kUserProgress`. Both
// references may be null in a stream that matches the shapes, so they are tested, while the
// objects behind them have the type the shape names.
Result<UserProgress> ProgressFrom(const Graph& g, const ClassObject& root) {
  const auto* levels = std::get_if<ObjectRef>(&root.values[0]);
  if (!levels) return Failed<UserProgress>("the progress has no list of levels");
  const auto& list = std::get<ClassObject>(g.objects[levels->index]);
  const auto* items = std::get_if<ObjectRef>(&list.values[0]);
  if (!items) return Failed<UserProgress>("the list of levels has no item array");
  std::vector<LevelData> slots;
  // Spare slots past the list's size are taken as well, so the list keeps its capacity and is
  // written back unchanged.
  for (const ClassObject& e : std::get<StructArray>(g.objects[items->index]).elements) slots.push_back(LevelFrom(e));
  // Taken before `slots` is moved from, for the error text below.
  const size_t capacity = slots.size();
  const int32_t size = std::get<int32_t>(list.values[1]);
  auto restored = List<LevelData>::FromFields(std::move(slots), size, std::get<int32_t>(list.values[2]));
  if (!restored) {
    return Failed<UserProgress>("the list of levels holds " + std::to_string(size) + " levels in " +
                                std::to_string(capacity) + " slots");
  }
  UserProgress p;
  p.levels = std::move(*restored);
  p.lastOpenLevel = std::get<int32_t>(root.values[1]);
  return Result<UserProgress>::Ok(std::move(p));
}

// ---- AdMobData

// The strings of a settings record in stream order: the rating (null when absent), then every entry
// of the id lists.
std::vector<const std::string*> StringSlots(const AdMobData& d) {
  std::vector<const std::string*> slots{d.rating ? &*d.rating : nullptr};
  for (const auto& l : AdMobWrapper::kIdLists) {
    for (const std::string& s : d.*l.list) slots.push_back(&s);
  }
  return slots;
}

// Gives, per slot, the earlier slot whose string object it shares, or -1 for an object of its own.
// Empty strings share the first empty one; other equal texts stay apart. Slots "G", "", "a", ""
// give -1, -1, -1, 1.
std::vector<int32_t> DefaultSharing(const std::vector<const std::string*>& slots) {
  std::vector<int32_t> share(slots.size(), -1);
  int32_t firstEmpty = -1;
  for (size_t k = 0; k < slots.size(); ++k) {
    if (!slots[k] || !slots[k]->empty()) continue;
    if (firstEmpty < 0) {
      firstEmpty = static_cast<int32_t>(k);
    } else {
      share[k] = firstEmpty;
    }
  }
  return share;
}

// A sharing fits when each entry is -1 or names an earlier slot with the same text that is itself
// a first holder. With three equal texts, -1, 0, 0 fits but -1, 0, 1 does not, as slot 1 only
// borrows. An empty `sameStringAs` fails on size, because there is always a slot for the rating.
bool SharingFits(const std::vector<int32_t>& share, const std::vector<const std::string*>& slots) {
  if (share.size() != slots.size()) return false;
  for (size_t k = 0; k < share.size(); ++k) {
    const int32_t j = share[k];
    if (j == -1) continue;
    // The range tests come first: `j` is used as an index by the tests after them.
    if (j < 0 || static_cast<size_t>(j) >= k || share[j] != -1 || !slots[k] || !slots[j] || *slots[j] != *slots[k]) {
      return false;
    }
  }
  return true;
}

// Builds the graph in the form with plain string arrays, also for settings that were read from the
// form with lists.
Graph SettingsGraph(const AdMobData& d) {
  const auto slots = StringSlots(d);
  const auto share = SharingFits(d.sameStringAs, slots) ? d.sameStringAs : DefaultSharing(slots);
  Graph g;
  std::vector<uint32_t> stringOf(slots.size());
  for (size_t k = 0; k < slots.size(); ++k) {
    if (!slots[k]) continue;
    if (share[k] >= 0) {
      // The slot shared with comes earlier, so its string index is already known.
      stringOf[k] = stringOf[share[k]];
    } else {
      stringOf[k] = static_cast<uint32_t>(g.strings.size());
      g.strings.push_back(*slots[k]);
    }
  }
  ClassObject root{&kAdMobData, {d.Enabled, d.TestMode, Null{}, d.childContent}};
  if (d.rating) root.values[2] = StringRef{stringOf[0]};
  // Holds index 0 for the root, which is complete only after the loop; the id arrays thus get the
  // indexes from 1 on.
  g.objects.emplace_back();
  // Slot 0 is the rating, so ids start at 1. The loop must visit the lists in the order
  // `StringSlots` does, or ids would get each other's strings.
  size_t k = 1;
  for (const auto& l : AdMobWrapper::kIdLists) {
    const auto& ids = d.*l.list;
    StringArray a{static_cast<int32_t>(ids.size()), {}};
    for (size_t i = 0; i < ids.size(); ++i) a.entries.emplace_back(static_cast<int32_t>(i), StringRef{stringOf[k++]});
    root.values.emplace_back(ObjectRef{static_cast<uint32_t>(g.objects.size())});
    g.objects.emplace_back(std::move(a));
  }
  g.objects[0] = std::move(root);
  return g;
}

// Serves one `Read` only: the text total and the slot record build up as it goes and are not
// reset.
class SettingsReader {
 public:
  explicit SettingsReader(const Graph& g) : g_(g) {}

  Result<AdMobData> Read(const ClassObject& root) {
    AdMobData d;
    d.Enabled = std::get<bool>(root.values[0]);
    d.TestMode = std::get<bool>(root.values[1]);
    d.childContent = std::get<bool>(root.values[3]);
    if (const auto* r = std::get_if<StringRef>(&root.values[2])) {
      if (!Take(*r)) return Failed<AdMobData>(error_);
      d.rating = g_.strings[r->index];
    } else {
      // An absent rating still takes a slot, which keeps `stringOf_` in step with `StringSlots`.
      stringOf_.push_back(-1);
    }
    for (size_t i = 0; i < std::size(AdMobWrapper::kIdLists); ++i) {
      const auto& l = AdMobWrapper::kIdLists[i];
      if (!Ids(root.values[4 + i], l.name, d.*l.list)) return Failed<AdMobData>(error_);
    }
    // Which slots hold one and the same string object, by the first slot holding it.
    const auto slots = StringSlots(d);
    std::vector<int32_t> share(slots.size(), -1);
    std::vector<int32_t> firstSlot(g_.strings.size(), -1);
    for (size_t k = 0; k < slots.size(); ++k) {
      if (stringOf_[k] < 0) continue;
      int32_t& first = firstSlot[stringOf_[k]];
      if (first < 0) {
        first = static_cast<int32_t>(k);
      } else {
        share[k] = first;
      }
    }
    // Kept only where the default would not give the same sharing. Two separate empty strings, or
    // two ids "x" that are one object, are such cases; without this they would be written back
    // differently.
    if (share != DefaultSharing(slots)) d.sameStringAs = std::move(share);
    return Result<AdMobData>::Ok(std::move(d));
  }

 private:
  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  // Counts a text each time a slot refers to it, not once per string object, since each slot gets
  // its own copy: a short stream can refer to one long string many times over.
  bool Take(StringRef s) {
    text_ += g_.strings[s.index].size();
    if (text_ > kMaxSettingsText)
      return Fail("the settings' texts add up to more than " + std::to_string(kMaxSettingsText) + " bytes");
    stringOf_.push_back(static_cast<int32_t>(s.index));
    return true;
  }

  // The first `count` slots of a string array, all of which must hold a string.
  bool Entries(const StringArray& a, int32_t count, std::string_view name, std::vector<std::string>& out) {
    out.clear();
    for (const auto& [slot, s] : a.entries) {
      if (slot >= count) break;
      // Null slots are not listed, so a gap shows as a slot number ahead of the count so far. With
      // 3 slots and entries at 0 and 2, `out` stops at one id and the size test below fails.
      if (slot != static_cast<int32_t>(out.size())) break;
      if (!Take(s)) return false;
      out.push_back(g_.strings[s.index]);
    }
    if (out.size() != static_cast<size_t>(count)) return Fail(std::string(name) + " holds a null id");
    return true;
  }

  // Accepts both forms of an id list, a string array or a list object around one. Strings in a
  // list's spare slots are left out.
  bool Ids(const Value& v, std::string_view name, std::vector<std::string>& out) {
    const auto* ref = std::get_if<ObjectRef>(&v);
    if (!ref) return Fail(std::string(name) + " is null");
    const Object& o = g_.objects[ref->index];
    if (const auto* a = std::get_if<StringArray>(&o)) return Entries(*a, a->length, name, out);
    // A List<string>: its item array, of which the first _size slots are in use.
    const auto& list = std::get<ClassObject>(o);
    const auto* items = std::get_if<ObjectRef>(&list.values[0]);
    if (!items) return Fail(std::string(name) + " has no item array");
    const auto& a = std::get<StringArray>(g_.objects[items->index]);
    const int32_t size = std::get<int32_t>(list.values[1]);
    if (size < 0 || size > a.length) {
      return Fail(std::string(name) + " holds " + std::to_string(size) + " ids in " + std::to_string(a.length) +
                  " slots");
    }
    return Entries(a, size, name, out);
  }

  const Graph& g_;
  std::string error_;
  size_t text_ = 0;
  std::vector<int32_t> stringOf_;  // per string slot: the string object, -1 for an absent rating
};

// ---- reading

const ClassObject& Root(const Graph& g) { return std::get<ClassObject>(g.objects[g.root]); }

// Shapes are told apart by address, not by name.
bool IsSettings(const ClassShape* s) { return s == &kAdMobData || s == &kAdMobDataWithLists; }

template <class T>
Result<T> Refuse(const Graph& g, std::string_view expected) {
  return Failed<T>("the stream holds a " + std::string(Root(g).shape->name) + ", not a " + std::string(expected));
}

// The classes each kind of stream may contain, those its root refers to included. A helper class
// such as the string list could therefore be the root itself, which is why the readers with
// several shapes test the root's shape.
constexpr std::array<const ClassShape*, 1> kSaveShapes{&kUserSave};
constexpr std::array<const ClassShape*, 3> kProgressShapes{&kUserProgress, &kLevelDataList, &kLevelData};
constexpr std::array<const ClassShape*, 3> kSettingsShapes{&kAdMobData, &kAdMobDataWithLists, &kStringList};
constexpr std::array<const ClassShape*, 7> kAllShapes{&kUserSave,  &kUserProgress,       &kLevelDataList, &kLevelData,
                                                      &kAdMobData, &kAdMobDataWithLists, &kStringList};

}  // namespace

std::vector<uint8_t> Write(const UserSave& save) {
  Graph g;
  ClassObject root{&kUserSave, {}};
  for (const auto& f : GameBackend::kUserSaveFields) root.values.emplace_back(save.*f.field);
  g.objects.emplace_back(std::move(root));
  return Write(g, kGameLibrary);
}

// The root refers to object 1 and the list to object 2, so the three must be added in this order.
// The whole item array is written, spare slots too: five levels added one at a time give 8 slots,
// size 5 and version 5.
std::vector<uint8_t> Write(const UserProgress& progress) {
  const auto& levels = progress.levels;
  StructArray items{&kLevelData, {}};
  for (const LevelData& l : levels.slots()) items.elements.push_back({&kLevelData, {l.number, l.score, l.stars}});
  Graph g;
  g.objects.emplace_back(ClassObject{&kUserProgress, {ObjectRef{1}, progress.lastOpenLevel}});
  g.objects.emplace_back(
      ClassObject{&kLevelDataList, {ObjectRef{2}, static_cast<int32_t>(levels.size()), levels.version()}});
  g.objects.emplace_back(std::move(items));
  return Write(g, kGameLibrary);
}

std::vector<uint8_t> Write(const AdMobData& settings) { return Write(SettingsGraph(settings), kGameLibrary); }

// Needs no test of the root's shape, as just one shape is accepted.
Result<UserSave> ReadUserSave(std::span<const uint8_t> bytes) {
  auto g = Read(bytes, kSaveShapes);
  if (!g) return Failed<UserSave>(g.error);
  return Result<UserSave>::Ok(SaveFrom(Root(*g)));
}

Result<UserProgress> ReadUserProgress(std::span<const uint8_t> bytes) {
  auto g = Read(bytes, kProgressShapes);
  if (!g) return Failed<UserProgress>(g.error);
  if (Root(*g).shape != &kUserProgress) return Refuse<UserProgress>(*g, kUserProgress.name);
  return ProgressFrom(*g, Root(*g));
}

Result<AdMobData> ReadAdMobData(std::span<const uint8_t> bytes) {
  auto g = Read(bytes, kSettingsShapes);
  if (!g) return Failed<AdMobData>(g.error);
  if (!IsSettings(Root(*g).shape)) return Refuse<AdMobData>(*g, kAdMobData.name);
  return SettingsReader(*g).Read(Root(*g));
}

Result<AnyRecord> ReadAnyRecord(std::span<const uint8_t> bytes) {
  auto g = Read(bytes, kAllShapes);
  if (!g) return Failed<AnyRecord>(g.error);
  const ClassObject& root = Root(*g);
  auto wrap = [](auto r) {
    return r ? Result<AnyRecord>::Ok(AnyRecord(std::move(*r))) : Failed<AnyRecord>(std::move(r.error));
  };
  if (root.shape == &kUserSave) return Result<AnyRecord>::Ok(SaveFrom(root));
  if (root.shape == &kUserProgress) return wrap(ProgressFrom(*g, root));
  if (IsSettings(root.shape)) return wrap(SettingsReader(*g).Read(root));
  return Refuse<AnyRecord>(*g, "record");
}

std::string_view ClassName(const AnyRecord& record) {
  // Indexed by the variant's alternative, so the order here must be that of `AnyRecord`. Settings
  // go by the name of `kAdMobData` even when read from the form with lists.
  static constexpr std::array<const ClassShape*, 3> kByIndex{&kUserSave, &kUserProgress, &kAdMobData};
  return kByIndex[record.index()]->name;
}

}  // namespace bg::nrbf

namespace bg::GameBackend {

// Takes the better score and the better stars of each level separately, so they may come from
// different copies. Scores and stars of 100/2, 50/1 merged with 80/3 give 100/3, 50/1. Levels are
// matched and renumbered by position, and the last open level becomes the number of levels, at
// least 1, whatever the copies say. The list is built afresh, so its version and capacity are not
// those of either copy.
UserProgress MergeProgress(const UserProgress& a, const UserProgress& b) {
  UserProgress merged;
  const size_t levels = std::max(a.levels.size(), b.levels.size());
  for (size_t i = 0; i < levels; ++i) {
    LevelData level{static_cast<int32_t>(i + 1), 0, 0};
    for (const UserProgress* copy : {&a, &b}) {
      if (i >= copy->levels.size()) continue;
      level.score = std::max(level.score, copy->levels[i].score);
      level.stars = std::max(level.stars, copy->levels[i].stars);
    }
    merged.levels.Add(level);
  }
  merged.lastOpenLevel = levels > 0 ? static_cast<int32_t>(levels) : 1;
  return merged;
}

// Compares scores and stars by position. Level numbers, the last open level and the lists'
// versions and capacities do not count.
bool SameLevels(const UserProgress& a, const UserProgress& b) {
  if (a.levels.size() != b.levels.size()) return false;
  for (size_t i = 0; i < a.levels.size(); ++i)
    if (a.levels[i].score != b.levels[i].score || a.levels[i].stars != b.levels[i].stars) return false;
  return true;
}

}  // namespace bg::GameBackend
