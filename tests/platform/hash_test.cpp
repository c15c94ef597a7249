/*
 * Checks MD5 and Base64 against known answers, then the decoder's strictness about malformed text.
 */
#include "platform/hash.h"

#include <gtest/gtest.h>

#include "platform/nrbf_fixtures.h"

namespace bg {
namespace {

using testing::ToBytes;

TEST(Hash, Md5AndBase64MatchThePublishedVectors) {
  EXPECT_EQ(Base64Encode(Md5(ToBytes(""))), "1B2M2Y8AsgTpgAmY7PhCfg==");
  EXPECT_EQ(Md5(ToBytes("abc")), (std::array<uint8_t, 16>{0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0, 0xd6, 0x96,
                                                          0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72}));
  EXPECT_EQ(Md5Base64(ToBytes("abc")), "kAFQmDzST7DWlj99KOF/cg==");
  // Lengths from zero to six go through each padding case twice: one leftover byte gives "==", two
  // give "=", none gives no padding.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(ToBytes(plain)), encoded);
    EXPECT_EQ(Base64Decode(encoded), ToBytes(plain)) << encoded;
  }
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

TEST(Hash, Base64DecodeSkipsWhiteSpaceAndRefusesEverythingElse) {
  EXPECT_EQ(Base64Decode(" Zm9v\r\nYmE=\t"), ToBytes("fooba"));
  // These fail for an incomplete group, misplaced or excess padding, or a character outside the
  // standard alphabet, such as the hyphen.
  for (const char* bad : {"Zm9", "Zm9v=", "Zm=v", "Z===", "====", "Zm9v!A==", "Zm9-"}) {
    EXPECT_FALSE(Base64Decode(bad)) << bad;
  }
  // The explicit length keeps the zero byte; a plain C string would end at "Zm9v", which decodes.
  EXPECT_FALSE(Base64Decode(std::string_view("Zm9v\0AAA", 8)));
}

}  // namespace
}  // namespace bg
