// The friends document is what an XML writer would write for the same friends, byte for byte.
#include "server/friends_document.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace bg::server {
namespace {

std::string WrittenByPugi(const std::vector<FriendEntry>& friends) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = doc.append_child("Document");
  for (const FriendEntry& f : friends) {
    pugi::xml_node child = root.append_child("Friend");
    child.append_attribute("userid") = f.userId.c_str();
    child.append_attribute("data") = f.base64.c_str();
  }
  struct Writer final : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  } writer;
  doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return writer.text;
}

TEST(FriendsDocumentTest, IsWhatAnXmlWriterWrites) {
  const std::vector<std::vector<FriendEntry>> cases = {
      {},
      {{"1002", "AAEAAAD/////AQAAAA=="}},
      {{"1002", "QUJD"}, {"a.b_c-d", ""}, {"<&\">'", "x+y/z="}},
  };
  for (const auto& friends : cases) EXPECT_EQ(FriendsDocument(friends), WrittenByPugi(friends));
}

}  // namespace
}  // namespace bg::server
