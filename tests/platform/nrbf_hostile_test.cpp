// Bytes that are not one of the game's records, as a broken server or an attacker might send them:
// each must come back as an error with a reason, never a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/nrbf/records.h"
#include "platform/nrbf/schema.h"
#include "platform/nrbf/writer.h"
#include "platform/nrbf_fixtures.h"

namespace bg {
namespace {

using namespace bg::testing;

// Every reader on the same bytes; the first error, or "" when any of them accepted the bytes.
std::string AllRefuse(const Bytes& b) {
  // The reason comes from ReadAnyRecord alone; the typed readers only have to refuse as well. The
  // chain stops at the first reader that accepts, and the "" it gives makes the callers' checks
  // fail.
  const auto any = nrbf::ReadAnyRecord(b);
  if (any || nrbf::ReadUserSave(b) || nrbf::ReadUserProgress(b) || nrbf::ReadAdMobData(b)) return "";
  EXPECT_FALSE(any.error.empty());
  return any.error;
}

// Cuts run from 0 bytes to one short of the full length. The whole stream is left out because it
// is a valid record.
TEST(NrbfHostile, EveryTruncationOfEveryReferenceIsRefused) {
  for (const auto& c : ReferenceCases()) {
    const Bytes full = ReferenceStream(c.id);
    for (size_t n = 0; n < full.size(); ++n) {
      const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
      EXPECT_NE(AllRefuse(cut), "") << c.id << " cut to " << n << " bytes";
    }
  }
}

// `base` with the first occurrence of `from` replaced by `to`; nothing when `from` is not there.
Bytes Patch(const Bytes& base, const Bytes& from, const Bytes& to) {
  // An empty result marks a pattern that was not found. It carries through nested calls, since a
  // search in an empty base finds nothing either.
  const auto at = std::search(base.begin(), base.end(), from.begin(), from.end());
  if (at == base.end()) return {};
  Bytes out(base.begin(), at);
  out.insert(out.end(), to.begin(), to.end());
  out.insert(out.end(), at + static_cast<long>(from.size()), base.end());
  return out;
}
Bytes Patch(const std::string& id, const Bytes& from, const Bytes& to) { return Patch(ReferenceStream(id), from, to); }

TEST(NrbfHostile, DamagedStreamsAreRefusedWithTheirReason) {
  // The leading 0x15 is the length prefix: "GameBackend.LevelData" has 21 characters.
  const Bytes levelData = ToBytes("\x15GameBackend.LevelData");
  // Only the last number changes: the array's length goes from 0 to 1, which opens one element
  // slot for the nested arrays to fill.
  Bytes nested = Patch("progress_empty", Hex("0904000000 00000000 00000000 07 04000000 00 01000000 00000000"),
                       Hex("0904000000 00000000 00000000 07 04000000 00 01000000 01000000"));
  nested.pop_back();  // the end record, put back after a thousand arrays nested in the element slot
  // Each array has its own id, 100 to 1099, and a length of 1, so each one sits in the only slot
  // of the one before. A reader that recursed into elements would go a thousand levels deep; the
  // expected error names the first nested array.
  for (int i = 0; i < 1000; ++i)
    nested = Cat({nested, Hex("07"), Le32(100 + i), Hex("00 01000000 01000000 04"), levelData, Le32(2)});
  nested.push_back(0x0b);

  // `what` labels the trace and singles out the one case that may have no bytes; `reason` is a
  // piece of the expected message, not the whole of it.
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  // Most patches keep the rest of the stream intact so that one rule is broken at a time. Numbers
  // are little-endian: 63000000 is 99 and faffffff is -6. Length prefixes hold seven bits a byte,
  // lowest first: ffffffff07 is 2147483647, the largest 31-bit length, ffffffff0f needs 32 bits,
  // and 9400 spells 20 in two bytes where 14 does it in one. In the overlong text, c187 decodes to
  // 0x47, the same "G" that one byte can hold.
  const Case cases[] = {
      {"empty input", {}, "ends early"},
      {"not a serialisation header", Patch("save_typical", Hex("0001000000"), Hex("0101000000")), "does not start"},
      {"format version 1.1", Patch("save_typical", Hex("0100000000000000 0c"), Hex("0100000001000000 0c")),
       "format version"},
      {"another library", Patch("save_typical", ToBytes("Assembly-CSharp"), ToBytes("Assembly-CSharq")),
       "not the game's"},
      {"two libraries",
       Patch("save_typical", Hex("05 01000000 14"),
             Cat({Hex("0c 09000000 46"), ToBytes(nrbf::kGameLibrary), Hex("05 01000000 14")})),
       "second library"},
      {"undeclared library", Patch("save_typical", Hex("0808 02000000 01000000"), Hex("0808 07000000 01000000")),
       "not declared"},
      {"wrong class name", Patch("save_typical", ToBytes("UserSave"), ToBytes("UserSavf")), "is not expected"},
      {"extra member", Patch("save_typical", Hex("09000000 0b"), Hex("0a000000 0b")), "with 10 members"},
      {"negative member count", Patch("save_typical", Hex("09000000 0b"), Hex("ffffffff 0b")), "negative member count"},
      {"renamed member", Patch("save_typical", ToBytes("gemsCount"), ToBytes("gemzCount")),
       "where 'gemsCount' belongs"},
      {"member typed Int64", Patch("save_typical", Hex("0808 02000000"), Hex("0809 02000000")), "has a type"},
      {"member typed string", Patch("save_typical", Hex("0000 0808"), Hex("0001 08")), "has a type"},
      {"unknown binary type", Patch("save_typical", Hex("0000 0808"), Hex("0009 0808")), "unknown binary type"},
      {"huge length prefix", Patch("save_typical", Hex("14 47616d65"), Hex("ffffffff07 47616d65")), "more than the"},
      {"length prefix past 31 bits", Patch("save_typical", Hex("14 47616d65"), Hex("ffffffff0f 47616d65")), "31 bits"},
      {"length prefix padded", Patch("save_typical", Hex("14 47616d65"), Hex("9400 47616d65")), "shortest form"},
      {"trailing byte", Cat({ReferenceStream("save_typical"), Hex("00")}), "after the end record"},
      {"second header", Patch("save_typical", Hex("14000000 0b"), Hex("14000000 00")), "record type 0"},
      {"no end record", Patch("save_typical", Hex("14000000 0b"), Hex("14000000")), "ends early"},
      {"root id 0", Patch("save_typical", Hex("00 01000000"), Hex("00 00000000")), "root id 0"},
      {"root names a missing object", Patch("save_typical", Hex("00 01000000"), Hex("00 05000000")), "root 5"},
      {"object id used twice", Patch("progress_3", Hex("07 04000000"), Hex("07 03000000")), "used twice"},
      {"inline record where a reference belongs",
       Patch("progress_3", Hex("0903000000 03000000"), Hex("0403000000 03000000")), "as the value of member 'levels'"},
      {"reference to a missing object", Patch("progress_3", Hex("0903000000 03000000"), Hex("0963000000 03000000")),
       "refers to 99"},
      {"reference to the wrong kind", Patch("progress_3", Hex("0903000000 03000000"), Hex("0904000000 03000000")),
       "not an object of its type"},
      {"negative array length", Patch("progress_3", Hex("00 01000000 04000000"), Hex("00 01000000 ffffffff")),
       "negative array length"},
      {"array longer than the bytes left",
       Patch("progress_3", Hex("00 01000000 04000000"), Hex("00 01000000 00000010")), "elements in"},
      {"two-dimensional array", Patch("progress_3", Hex("00 01000000 04000000"), Hex("00 02000000 04000000")),
       "rank 2"},
      {"array of another kind", Patch("progress_3", Hex("07 04000000 00"), Hex("07 04000000 03")), "array kind"},
      {"array of a class that is not a struct",
       Patch("progress_empty", Cat({Hex("04"), levelData, Hex("02000000 0b")}),
             Cat({Hex("04 18"), ToBytes("GameBackend.UserProgress"), Hex("02000000 0b")})),
       "is not expected"},
      {"size beyond the capacity",
       Patch("progress_3", Hex("0904000000 03000000 03000000"), Hex("0904000000 05000000 03000000")),
       "5 levels in 4 slots"},
      {"negative size", Patch("progress_3", Hex("0904000000 03000000 03000000"), Hex("0904000000 ffffffff 03000000")),
       "-1 levels"},
      {"array nested in an array", nested, "record type 7 as an element"},
      {"struct element of another class", Patch("progress_3", Hex("01 faffffff fbffffff"), Hex("01 faffffff 01000000")),
       "in an array of"},
      {"element pointing at unknown metadata",
       Patch("progress_3", Hex("01 faffffff fbffffff"), Hex("01 faffffff 63000000")), "metadata 99"},
      {"boolean 2", Patch("admob_default_array", Hex("02000000 01 00 0a"), Hex("02000000 02 00 0a")), "not a boolean"},
      {"text that is not UTF-8", Patch("admob_configured_array", Hex("01 47"), Hex("01 ff")), "not UTF-8"},
      {"overlong UTF-8", Patch("admob_configured_array", Hex("0603000000 01 47"), Hex("0603000000 02 c187")),
       "not UTF-8"},
      {"null array",
       Patch(Patch("admob_default_array", Hex("0909000000 11"), Hex("0a 11")), Hex("1109000000 01000000 090a000000 0b"),
             Hex("0b")),
       "appId is null"},
      {"null id", Patch("admob_default_array", Hex("1104000000 01000000 090a000000"), Hex("1104000000 01000000 0a")),
       "iOSRewardVideoId holds a null id"},
      {"null run longer than the array",
       Patch("admob_default_array", Hex("1104000000 01000000 090a000000"), Hex("1104000000 01000000 0d05")),
       "run of 5 nulls"},
      {"negative null run",
       Patch("admob_default_array", Hex("1104000000 01000000 090a000000"), Hex("1104000000 01000000 0effffffff")),
       "run of -1 nulls"},
      {"negative string array length",
       Patch("admob_default_array", Hex("1104000000 01000000"), Hex("1104000000 ffffffff")), "negative array length"},
      {"reference to an array where a string belongs",
       Patch("admob_default_array", Hex("1104000000 01000000 090a000000"), Hex("1104000000 01000000 0903000000")),
       "which is no string"},
      {"an object nothing refers to",
       Patch("admob_default_array", Hex("0a000000 0b"), Hex("0a000000 1163000000 00000000 0b")), "does not refer to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empty bytes would be refused too, with "ends early", so a pattern that no longer matches its
    // reference has to be caught here rather than be taken for a refusal.
    ASSERT_TRUE(!c.bytes.empty() || std::string(c.what) == "empty input") << "the patch did not apply";
    const std::string error = AllRefuse(c.bytes);
    // Checking the reason, not just the refusal, shows that the intended rule caught the damage
    // and not some earlier one.
    EXPECT_NE(error.find(c.reason), std::string::npos) << "error: " << error;
  }
}

// These streams are intact, so the class name is the only thing the readers can object to.
TEST(NrbfHostile, ReadersRefuseTheOtherRecords) {
  EXPECT_NE(nrbf::ReadUserSave(ReferenceStream("progress_3")).error.find("'GameBackend.UserProgress' is not expected"),
            std::string::npos);
  EXPECT_NE(nrbf::ReadUserProgress(ReferenceStream("admob_default_array")).error.find("is not expected"),
            std::string::npos);
  EXPECT_NE(nrbf::ReadAdMobData(ReferenceStream("save_typical")).error.find("is not expected"), std::string::npos);
}

TEST(NrbfHostile, OneStringReferredToEverywhereCannotBlowUpTheSettings) {
  // 5 KB of text referred to from 300 slots is 1.5 MB of ids from a stream of under 8 KB.
  AdMobWrapper::AdMobData d;
  d.appId.assign(300, std::string(5000, 'a'));
  // One slot per string in the order written: 0 is the rating, 1 to 6 the single "" of each of the
  // other lists, 7 to 306 the app ids. -1 means the slot has a string of its own; any other value
  // is the earlier slot whose string it shares.
  d.sameStringAs.assign(1 + 6 + 300, -1);
  // App ids from the second on share the string of slot 7, so the 5000 characters are written
  // once.
  for (size_t k = 8; k < d.sameStringAs.size(); ++k) d.sameStringAs[k] = 7;
  // The default "" entries share the one in slot 1 in the same way.
  for (size_t k = 2; k <= 6; ++k) d.sameStringAs[k] = 1;
  const Bytes stream = nrbf::Write(d);
  // The text takes 5000 bytes and 299 further references take 5 bytes each, 1495 together, which
  // leaves about 1500 for the class and member names.
  EXPECT_LT(stream.size(), 8000u);
  // The limit has to count the text once per reference, because the stream itself is small.
  EXPECT_NE(nrbf::ReadAdMobData(stream).error.find("add up to more than"), std::string::npos);
  d.appId.resize(100);  // 500 KB is still a settings record
  // Kept at one entry per string: 1 + 6 + 100 = 107. The remaining links still point at slot 7,
  // which survives the cut.
  d.sameStringAs.resize(1 + 6 + 100);
  EXPECT_TRUE(nrbf::ReadAdMobData(nrbf::Write(d)));
}

// A small deterministic generator, so a failing mutation can be replayed.
struct XorShift {
  // Must not start at 0: shifts and xors of 0 give 0 again, and every draw would be the same.
  uint64_t s;
  uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Gives 0 to n - 1, and 0 for n = 0, where the remainder would be a division by zero.
  size_t Below(size_t n) { return n ? Next() % n : 0; }
};

// Works on its own copy of the bytes, while the generator is shared, so successive calls continue
// one sequence and a replay has to start from the same seed.
Bytes Mutate(Bytes b, XorShift& r) {
  // As little-endian int32: -1, the largest value, the smallest, 0 and 1. These are the edges for
  // lengths, counts and ids.
  static const Bytes kInts[] = {Hex("ffffffff"), Hex("ffffff7f"), Hex("00000080"), Hex("00000000"), Hex("01000000")};
  const int edits = 1 + static_cast<int>(r.Below(3));
  // One to three edits, stopping early if erasing has left no bytes, as there is then no position
  // to pick.
  for (int e = 0; e < edits && !b.empty(); ++e) {
    const size_t at = r.Below(b.size());
    switch (r.Below(6)) {
      case 0: b[at] = static_cast<uint8_t>(r.Next()); break;
      // Unlike the random byte above, which may happen to equal the old one, a flipped bit always
      // changes the stream.
      case 1: b[at] ^= static_cast<uint8_t>(1u << r.Below(8)); break;
      case 2: b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(r.Next())); break;
      case 3: b.erase(b.begin() + static_cast<long>(at)); break;
      case 4: {
        const Bytes& v = kInts[r.Below(std::size(kInts))];
        // Overwrites in place and stops at the end of the stream: two bytes before the end, only
        // the first two of the four are written.
        for (size_t k = 0; k < v.size() && at + k < b.size(); ++k) b[at + k] = v[k];
        break;
      }
      default: {
        // `from` is below the size, so at least one byte remains and the subtraction cannot wrap.
        // The run is 0 to 63 bytes long; a length of 0 leaves the stream as it was.
        const size_t from = r.Below(b.size()), n = r.Below(std::min<size_t>(64, b.size() - from));
        // Copied out first, because a vector must not be given a range of its own elements to
        // insert.
        const Bytes piece(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
        b.insert(b.begin() + static_cast<long>(at), piece.begin(), piece.end());
        break;
      }
    }
  }
  return b;
}

TEST(NrbfHostile, RandomMutationsOfTheReferencesAreReadSafely) {
  // Whatever a mutation gives, the readers end without crashing (the sanitizer build watches), and a
  // record they do accept is written back into bytes that read as the same record.
  XorShift rng{0x9e3779b97f4a7c15ull};
  int accepted = 0, refused = 0;
  for (const auto& c : ReferenceCases()) {
    const Bytes reference = ReferenceStream(c.id);
    for (int i = 0; i < 3000; ++i) {
      const Bytes m = Mutate(reference, rng);
      // The results of the typed readers are dropped: here they only have to return. Accepting or
      // refusing is judged by ReadAnyRecord below.
      nrbf::ReadUserSave(m);
      nrbf::ReadUserProgress(m);
      nrbf::ReadAdMobData(m);
      const auto any = nrbf::ReadAnyRecord(m);
      if (!any) {
        ++refused;
        EXPECT_FALSE(any.error.empty());
        continue;
      }
      ++accepted;
      // Records are compared rather than bytes, so the check holds even if the writer lays out an
      // accepted record differently from the mutated stream.
      const auto again = nrbf::ReadAnyRecord(WriteAny(*any));
      ASSERT_TRUE(again) << c.id << " mutation " << i << ": " << again.error;
      EXPECT_TRUE(*again == *any) << c.id << " mutation " << i;
    }
  }
  // Changed numbers and texts still make records; most structural damage does not.
  EXPECT_GT(accepted, 100);
  // Five references with 3000 mutations each make 15000 in all. The two lower bounds keep the test
  // from passing emptily: with nothing accepted, the write-and-read-back check would never have
  // run.
  EXPECT_GT(refused, 5000);
}

}  // namespace
}  // namespace bg
