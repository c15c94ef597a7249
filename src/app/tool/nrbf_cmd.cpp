// `nrbf encode` shows the bytes and hash the game sends for a record given as JSON, `nrbf decode`
// shows what a stream (a server's answer, a settings file) holds, read by the game's own reader.
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tool/commands.h"
#include "engine/resources.h"
#include "platform/hash.h"
#include "platform/nrbf/records.h"

namespace bg::tool {
namespace {

using Json = nlohmann::ordered_json;
using AdMobWrapper::AdMobData;
using GameBackend::LevelData;
using GameBackend::UserProgress;
using GameBackend::UserSave;

// Turns a JSON object into one of three records and prints the length, hex and hash of its
// serialized bytes, or reads a stream back and prints its record as JSON. Nrbf checks the shape of
// the arguments and hands over to Encode or Decode. On the way in, a default record is built and
// the members named in the JSON overwrite it; whatever does not fit is thrown as BadInput, which
// Encode catches. On the way out, the record's type picks the ToJson overload. Status 2 means bad
// usage or an unreadable input file, 1 means rejected content or a failed write.
int Usage() {
  std::fputs(
      "usage: berrygrove-tool nrbf encode save|progress|admob FILE.json\n"
      "       berrygrove-tool nrbf encode admob FILE.json --resource OUT.bytes\n"
      "       berrygrove-tool nrbf decode FILE\n",
      stderr);
  return 2;
}

// A member that does not fit its record; the message names it.
struct BadInput {
  std::string why;
};

int32_t Int(const Json& v, const std::string& name) {
  if (!v.is_number_integer()) throw BadInput{name + " must be a whole number"};
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  // The parser keeps non-negative numbers as unsigned, so they are compared unsigned:
  // 18446744073709551615 read as int64_t would turn into -1 and pass the range test. 2147483647 is
  // the largest value let through, -2147483648 the smallest.
  const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(kMax)
                                           : v.get<int64_t>() >= kMin && v.get<int64_t>() <= kMax;
  if (!fits) throw BadInput{name + " does not fit 32 bits"};
  return static_cast<int32_t>(v.get<int64_t>());
}

bool Bool(const Json& v, const std::string& name) {
  if (!v.is_boolean()) throw BadInput{name + " must be true or false"};
  return v.get<bool>();
}

std::vector<std::string> Texts(const Json& v, const std::string& name) {
  if (!v.is_array()) throw BadInput{name + " must be a list of texts"};
  std::vector<std::string> out;
  for (const Json& e : v) {
    if (!e.is_string()) throw BadInput{name + " must be a list of texts"};
    out.push_back(e.get<std::string>());
  }
  return out;
}

// Being noreturn lets callers go on without a branch for the failed case: SaveFromJson uses its
// pointer right after the null test.
[[noreturn]] void Unknown(const std::string& key, const char* record) {
  throw BadInput{"'" + key + "' is not a member of " + record};
}

// The entry of a member table with that name, or null.
template <class Entry, size_t N>
const Entry* Named(const Entry (&table)[N], const std::string& name) {
  for (const Entry& e : table) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

UserSave SaveFromJson(const Json& j) {
  UserSave s;
  for (const auto& [key, v] : j.items()) {
    const auto* f = Named(GameBackend::kUserSaveFields, key);
    if (!f) Unknown(key, "GameBackend.UserSave");
    // The table entry holds a pointer to member, so a single assignment serves every field in
    // kUserSaveFields. Members missing from the JSON keep the default of UserSave.
    s.*f->field = Int(v, key);
  }
  return s;
}

UserProgress ProgressFromJson(const Json& j) {
  UserProgress p;
  for (const auto& [key, v] : j.items()) {
    if (key == "lastOpenLevel") {
      p.lastOpenLevel = Int(v, key);
    } else if (key == "levels") {
      if (!v.is_array()) throw BadInput{"levels must be a list"};
      for (const Json& l : v) {
        if (!l.is_object()) throw BadInput{"each level must be an object"};
        // A fresh default for each entry, so a level that leaves out stars does not inherit those
        // of the level before it.
        LevelData d;
        for (const auto& [field, n] : l.items()) {
          if (field == "number") {
            d.number = Int(n, "number");
          } else if (field == "score") {
            d.score = Int(n, "score");
          } else if (field == "stars") {
            d.stars = Int(n, "stars");
          } else {
            Unknown(field, "GameBackend.LevelData");
          }
        }
        p.levels.Add(d);  // one by one, as the game builds its progress
      }
    } else {
      Unknown(key, "GameBackend.UserProgress");
    }
  }
  return p;
}

AdMobData SettingsFromJson(const Json& j) {
  AdMobData d;
  for (const auto& [key, v] : j.items()) {
    if (key == "Enabled") {
      d.Enabled = Bool(v, key);
    } else if (key == "TestMode") {
      d.TestMode = Bool(v, key);
    } else if (key == "childContent") {
      d.childContent = Bool(v, key);
    } else if (key == "rating") {
      // Null and the empty text are different inputs: null leaves the optional without a value, ""
      // stores an empty string.
      if (!v.is_null() && !v.is_string()) throw BadInput{"rating must be a text or null"};
      d.rating = v.is_null() ? std::nullopt : std::optional<std::string>(v.get<std::string>());
    } else if (const auto* l = Named(AdMobWrapper::kIdLists, key)) {
      d.*l->list = Texts(v, key);
    } else {
      Unknown(key, "AdMobWrapper.AdMobData");
    }
  }
  return d;
}

std::string HexOf(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High half first, so the text reads in stream order: byte 175 gives 175 >> 4 = 10, 'a', then
    // 175 & 15 = 15, 'f'.
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

Json ToJson(const UserSave& s) {
  Json j;
  for (const auto& f : GameBackend::kUserSaveFields) j[std::string(f.name)] = s.*f.field;
  return j;
}

Json ToJson(const UserProgress& p) {
  Json j;
  // Set before the loop so that progress without levels still prints an empty list instead of
  // lacking the key.
  j["levels"] = Json::array();
  for (const LevelData& l : p.levels)
    j["levels"].push_back({{"number", l.number}, {"score", l.score}, {"stars", l.stars}});
  j["lastOpenLevel"] = p.lastOpenLevel;
  // What else the bytes depend on: how the list was built.
  j["list_internals"]["levels"] = {{"capacity", p.levels.capacity()},
                                   {"_size", p.levels.size()},
                                   {"_version", p.levels.version()}};
  return j;
}

Json ToJson(const AdMobData& d) {
  Json j;
  j["Enabled"] = d.Enabled;
  j["TestMode"] = d.TestMode;
  j["rating"] = d.rating ? Json(*d.rating) : Json(nullptr);
  j["childContent"] = d.childContent;
  for (const auto& l : AdMobWrapper::kIdLists) j[std::string(l.name)] = d.*l.list;
  return j;
}

int Encode(const std::string& kind, const char* path, const char* resource) {
  const auto text = ReadFileText(path);
  if (!text) {
    std::fprintf(stderr, "berrygrove-tool: cannot read %s\n", path);
    return 2;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test turns into a message.
  const Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    std::fprintf(stderr, "berrygrove-tool: %s: not a JSON object\n", path);
    return 1;
  }
  std::vector<uint8_t> bytes;
  try {
    if (kind == "save") {
      bytes = nrbf::Write(SaveFromJson(j));
    } else if (kind == "progress") {
      bytes = nrbf::Write(ProgressFromJson(j));
    } else {
      // Nrbf lets only three kinds through, so this branch is admob.
      bytes = nrbf::Write(SettingsFromJson(j));
    }
  } catch (const BadInput& e) {
    std::fprintf(stderr, "berrygrove-tool: %s: %s\n", path, e.why.c_str());
    return 1;
  }
  // The settings resource, written as the settings editor writes it: the record's bytes alone.
  if (resource) {
    std::FILE* f = std::fopen(resource, "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may show up only here. Clearing f
    // carries that failure into the test below; the file is closed after a short write too.
    if (f && std::fclose(f) != 0) f = nullptr;
    if (!written || !f) {
      std::fprintf(stderr, "berrygrove-tool: cannot write %s\n", resource);
      return 1;
    }
  }
  // Printed only once the resource is written, so a failed write leaves stdout empty.
  Json out;
  out["length"] = bytes.size();
  out["hex"] = HexOf(bytes);
  out["hash"] = Md5Base64(bytes);
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

int Decode(const char* path) {
  const auto data = ReadFileText(path);
  if (!data) {
    std::fprintf(stderr, "berrygrove-tool: cannot read %s\n", path);
    return 2;
  }
  // Each char becomes its unsigned byte, so a char of -1 arrives at the reader as 255.
  const std::vector<uint8_t> bytes(data->begin(), data->end());
  const auto record = nrbf::ReadAnyRecord(bytes);
  if (!record) {
    std::fprintf(stderr, "berrygrove-tool: %s: %s\n", path, record.error.c_str());
    return 1;
  }
  Json out;
  out["type"] = nrbf::ClassName(*record);
  // The generic lambda is instantiated for each record type the variant can hold, so a new type
  // there needs its own ToJson overload. The members are merged in after "type", which stays first
  // because ordered_json keeps insertion order.
  out.update(std::visit([](const auto& r) { return ToJson(r); }, *record));
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

}  // namespace

int Nrbf(int argc, char** argv) {
  // argv[0] is the word after nrbf, not the program's name. Each test checks argc first, so no
  // argument is read that was not given.
  if (argc == 3 && std::string(argv[0]) == "encode") {
    const std::string kind = argv[1];
    if (kind != "save" && kind != "progress" && kind != "admob") return Usage();
    return Encode(kind, argv[2], nullptr);
  }
  if (argc == 5 && std::string(argv[0]) == "encode" && std::string(argv[1]) == "admob" &&
      std::string(argv[3]) == "--resource")
    return Encode("admob", argv[2], argv[4]);
  if (argc == 2 && std::string(argv[0]) == "decode") return Decode(argv[1]);
  return Usage();
}

}  // namespace bg::tool
