// Tokens, ids and listen addresses: what the server lets in.
#include <gtest/gtest.h>

#include "server/ids.h"
#include "server/listen_address.h"
#include "server/tokens.h"

namespace bg::server {
namespace {

// Checks what the server accepts as a token, a user id, a bundle id, a name and a listen address.
// Each rule is tried on both sides of its limit, for instance ids of 64 and 65 characters. A token
// is kept as a random salt and a digest, and matching works from those two alone.
TEST(TokensTest, EachTokenIsFreshAndOnlyItMatchesItsSaltedDigest) {
  const std::string token = NewToken();
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(NewToken(), token);

  const TokenDigest stored = DigestNewToken(token);
  EXPECT_EQ(stored.salt.size(), 16u);
  EXPECT_EQ(stored.digest.size(), 32u);
  EXPECT_TRUE(TokenMatches(stored, token));
  // One character short, one too many and a fresh token of the right form: a prefix or a matching
  // length is not enough.
  for (const std::string& wrong : {std::string(), token.substr(1), token + "0", NewToken()}) {
    EXPECT_FALSE(TokenMatches(stored, wrong)) << wrong;
  }
  // The same token under another salt is another digest: equal tokens do not show in the table.
  const TokenDigest again = DigestNewToken(token);
  EXPECT_NE(again.salt, stored.salt);
  EXPECT_NE(again.digest, stored.digest);
  EXPECT_TRUE(TokenMatches(again, token));
}

TEST(IdsTest, OnlyPlainIdsAndPrintableNamesAreAccepted) {
  for (const char* ok :
       {"1001", "a", "player_7.test-x", "1234567890123456789012345678901234567890123456789012345678901234"}) {
    EXPECT_TRUE(IsValidUserId(ok)) << ok;
  }
  for (const char* bad :
       {"", "10 01", "1001'", "a/b", "ü", "12345678901234567890123456789012345678901234567890123456789012345"}) {
    EXPECT_FALSE(IsValidUserId(bad)) << bad;
  }
  EXPECT_TRUE(IsValidBundleId("com.berrygrove.game"));
  EXPECT_FALSE(IsValidBundleId("com.berrygrove.game;"));
  for (const char* ok : {"", "Ann", "Zoë Ðoe", "名前"}) EXPECT_TRUE(IsValidName(ok)) << ok;
  // Besides control characters, broken UTF-8 is refused: a lead byte with nothing after it, an
  // overlong slash and an encoded surrogate half.
  for (const char* bad : {"tab\there", "line\nbreak", "\xc3", "\xc0\xaf", "\xed\xa0\x80"}) {
    EXPECT_FALSE(IsValidName(bad)) << bad;
  }
  EXPECT_FALSE(IsValidName(std::string(101, 'a')));
}

TEST(ListenAddressTest, AddressesAndWhetherOtherMachinesReachThem) {
  struct Case {
    const char* text;
    const char* shown;
    bool loopback;
  };
  const Case good[] = {
      {"127.0.0.1:8080", "127.0.0.1:8080", true}, {"localhost:0", "127.0.0.1:0", true},
      {"127.1.2.3:9", "127.1.2.3:9", true},       {"[::1]:8080", "[::1]:8080", true},
      {"0.0.0.0:8080", "0.0.0.0:8080", false},    {"192.168.1.5:80", "192.168.1.5:80", false},
      {"[::]:8080", "[::]:8080", false},
  };
  for (const Case& c : good) {
    std::string error;
    const auto address = ParseListenAddress(c.text, error);
    ASSERT_TRUE(address) << c.text << ": " << error;
    EXPECT_EQ(address->ToString(), c.shown);
    EXPECT_EQ(address->IsLoopback(), c.loopback) << c.text;
  }
  // 65536 is one past the largest port. Host names are not looked up, and brackets are required
  // for IPv6 and refused for IPv4.
  for (const char* bad : {"", "8080", "127.0.0.1", "127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:80x", "example.com:80",
                          "[::1:80", "::1:80", "[127.0.0.1]:80"}) {
    std::string error;
    EXPECT_FALSE(ParseListenAddress(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace bg::server
