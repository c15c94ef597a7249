// `berrygrove-tool nrbf` run as a process on the reference streams and the values they were written from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/tool_run.h"

namespace bg {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Lines;
using testing::RunTool;
using testing::TempDir;

// Holds the tool's encoder and decoder to recorded data, in both directions. Cases() supplies the
// reference records; encoding their fields must give the bytes of the matching .bin file, and
// decoding that file must give the fields back. Other tests cover the shipped ad settings, the
// errors for bad input, and a round trip of a list. The data is found from this source file's own
// path: tests/app/nrbf_tool_test.cpp goes up two steps to tests, then down to platform/data/nrbf.
const fs::path kData = fs::path(__FILE__).parent_path().parent_path() / "platform" / "data" / "nrbf";

// A cases.json that cannot be opened gives the parser no input, so it throws and the calling test
// fails instead of looping over nothing.
json Cases() {
  std::ifstream in(kData / "cases.json");
  return json::parse(in)["cases"];
}

std::string HexOfFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string hex;
  char buf[3];
  // c is an int so that the byte 0xff stays distinct from EOF. A file that cannot be opened yields
  // an empty string.
  for (int c; (c = in.get()) != EOF;) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    hex += buf;
  }
  return hex;
}

// Any type other than the two named here counts as admob, so a new record type in cases.json needs
// its own branch.
std::string KindOf(const std::string& type) {
  return type == "GameBackend.UserSave" ? "save" : type == "GameBackend.UserProgress" ? "progress" : "admob";
}

TEST(NrbfTool, EncodeGivesTheBytesAndHashOfTheCSharpClients) {
  TempDir dir("bg_nrbf_tool");
  const json cases = Cases();
  // The fixed count keeps a shortened cases.json from passing unnoticed; adding a case means
  // raising it.
  ASSERT_EQ(cases.size(), 5u);
  for (const json& c : cases) {
    SCOPED_TRACE(c["id"].get<std::string>());
    const std::string file = dir.File("fields.json", c["fields"].dump());
    const auto r = RunTool({"nrbf", "encode", KindOf(c["type"]), file});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
    const json out = json::parse(r.out);
    EXPECT_EQ(out["length"], c["length"]);
    EXPECT_EQ(out["hex"], HexOfFile(kData / c["bin"].get<std::string>()));
    EXPECT_EQ(out["hash"], c["hash"]);
  }
}

TEST(NrbfTool, TheShippedAdSettingsAreWhatTheirJsonEncodesTo) {
  TempDir dir("bg_nrbf_tool");
  // Three steps up from this source file, past app and tests, is the folder that holds scripts and
  // resources.
  const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
  const std::string out = dir.Path("adMobSerializedData.bytes");
  const auto r =
      RunTool({"nrbf", "encode", "admob", (root / "scripts" / "ad-settings.json").string(), "--resource", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(HexOfFile(out), json::parse(r.out)["hex"]);
  // Editing ad-settings.json without writing the resource again fails here.
  EXPECT_EQ(HexOfFile(out), HexOfFile(root / "resources" / "adMobSerializedData.bytes"))
      << "the resource is written again from scripts/ad-settings.json";
  const auto decoded = RunTool({"nrbf", "decode", out});
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_EQ(json::parse(decoded.out)["TestMode"], true);
  // An empty name leaves the output path at the directory itself, which cannot be written as a
  // file. That is a failure of the run, status 1, not of usage.
  const auto unwritable = RunTool(
      {"nrbf", "encode", "admob", (root / "scripts" / "ad-settings.json").string(), "--resource", dir.Path("")});
  EXPECT_EQ(unwritable.status, 1);
}

TEST(NrbfTool, DecodeShowsTheRecordAStreamHolds) {
  for (const json& c : Cases()) {
    SCOPED_TRACE(c["id"].get<std::string>());
    const auto r = RunTool({"nrbf", "decode", (kData / c["bin"].get<std::string>()).string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const json out = json::parse(r.out);
    EXPECT_EQ(out["type"], c["type"]);
    // Only the recorded fields are compared, so the tool may print further members such as type
    // and list_internals.
    for (const auto& [member, value] : c["fields"].items()) EXPECT_EQ(out[member], value) << member;
    // Every case needs a list_internals object, if only an empty one: reading a missing key of a
    // const json with [] is undefined.
    if (c["list_internals"].contains("levels")) {
      EXPECT_EQ(out["list_internals"]["levels"], c["list_internals"]["levels"]);
    }
  }
}

TEST(NrbfTool, BadInputEndsWithAnErrorAndStatus) {
  TempDir dir("bg_nrbf_tool");
  std::ifstream in(kData / "progress_3.bin", std::ios::binary);
  std::string stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Bad content ends with 1, an unknown kind or a missing file with 2. The stream must be longer
  // than 300 bytes for the cut to shorten it. 2147483648 is one more than the largest signed
  // 32-bit value.
  const Case cases[] = {
      {{"nrbf", "decode", dir.File("cut.bin", stream.substr(0, 300))}, 1, "ends early"},
      {{"nrbf", "decode", dir.File("long.bin", stream + "x")}, 1, "after the end record"},
      {{"nrbf", "encode", "save", dir.File("a.json", R"({"gemsCount": 20, "gems": 1})")}, 1, "'gems' is not a member"},
      {{"nrbf", "encode", "save", dir.File("b.json", R"({"gemsCount": 2147483648})")}, 1, "does not fit 32 bits"},
      {{"nrbf", "encode", "progress", dir.File("c.json", R"({"levels": [{"number": 1, "stars": "3"}]})")},
       1,
       "stars must be"},
      {{"nrbf", "encode", "admob", dir.File("d.json", R"({"appId": "one"})")}, 1, "appId must be a list of texts"},
      {{"nrbf", "encode", "admob", dir.File("e.json", "{")}, 1, "not a JSON object"},
      {{"nrbf", "encode", "user", dir.File("f.json", "{}")}, 2, "usage"},
      {{"nrbf", "decode", dir.Path("missing.bin")}, 2, "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    const auto r = RunTool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(NrbfTool, ProgressLevelsAreAddedOneByOne) {
  TempDir dir("bg_nrbf_tool");
  json levels = json::array();
  for (int i = 1; i <= 5; ++i) levels.push_back({{"number", i}, {"score", i * 10}, {"stars", 1}});
  const auto enc = RunTool(
      {"nrbf", "encode", "progress", dir.File("p.json", json{{"levels", levels}, {"lastOpenLevel", 5}}.dump())});
  ASSERT_EQ(enc.status, 0) << enc.err;
  const std::string hex = json::parse(enc.out)["hex"];
  std::string bytes;
  // Two hex digits make one byte, for example "1f" gives 31; zero bytes are kept, since
  // std::string holds them like any other.
  for (size_t i = 0; i < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  const auto dec = RunTool({"nrbf", "decode", dir.File("p.bin", bytes)});
  ASSERT_EQ(dec.status, 0) << dec.err;
  const json out = json::parse(dec.out);
  EXPECT_EQ(out["levels"], levels);
  // A C# List that grows by single adds goes from capacity 4 to 8 at the fifth item, and its
  // version rises by one with each add. Hence 8, 5 and 5.
  EXPECT_EQ(out["list_internals"]["levels"], (json{{"capacity", 8}, {"_size", 5}, {"_version", 5}}));
}

}  // namespace
}  // namespace bg
