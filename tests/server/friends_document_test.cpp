// The friends document is what an XML writer would write for the same friends, byte for byte.
#include "server/friends_document.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "platform/hash.h"

namespace bg::server {
namespace {

// Builds the expected text independently, as a pugixml tree, so escaping and the form of empty
// elements are the library's and not a copy of the code under test.
std::string WrittenByPugi(const std::vector<FriendEntry>& friends) {
  const auto base64 = [](std::string_view bytes) {
    // The length comes from the view, since a friend's data may contain zero bytes.
    return Base64Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  };
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = doc.append_child("Document");
  for (const FriendEntry& f : friends) {
    pugi::xml_node child = root.append_child("Friend");
    // pugixml reads up to a terminating zero, which a view need not have, hence the copy.
    child.append_attribute("userid") = std::string(f.userId).c_str();
    child.append_attribute("data") = base64(f.bytes).c_str();
  }
  struct Writer final : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  } writer;
  // Raw format adds no indentation or line breaks, which a byte for byte comparison would trip
  // over.
  doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return writer.text;
}

TEST(FriendsDocumentTest, IsWhatAnXmlWriterWrites) {
  // No friends at all; data with zero bytes, whose length of 7 must be given because the literal
  // would end at the first zero; and an id full of characters XML escapes, with data that brings
  // +, / and padding into the Base64.
  const std::vector<std::vector<FriendEntry>> cases = {
      {},
      {{"1002", std::string_view("\0\1\0\0\0\xff\xff", 7)}},
      {{"1002", "ABC"}, {"a.b_c-d", ""}, {"<&\">'", "\xfb\xff\xbf?"}},
  };
  for (const auto& friends : cases) EXPECT_EQ(FriendsDocument(friends), WrittenByPugi(friends));
}

}  // namespace
}  // namespace bg::server
