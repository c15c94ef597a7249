/*
 * Checks ParseXml and XmlInnerText on short literal texts and one very deep one. Each test hands
 * text to ParseXml, tests the returned XmlDocument for truth, then reads the tree from root() or
 * looks in error for the place and cause. ASSERT_TRUE guards the tree reads, because a refused
 * text leaves document null.
 */
#include "platform/xml.h"

#include <gtest/gtest.h>

namespace bg {
namespace {

TEST(XmlTest, ParsesAndGivesTextWithoutMarkup) {
  XmlDocument doc = ParseXml(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Strings><String name=\"Hi\">Hello <b>big</b> <i>wide</i> world &amp; <![CDATA[<all>]]></String></Strings>");
  ASSERT_TRUE(doc) << doc.error;
  EXPECT_STREQ(doc.root().name(), "Strings");
  pugi::xml_node entry = doc.root().child("String");
  EXPECT_STREQ(entry.attribute("name").value(), "Hi");
  // Without keeping blank text nodes the single space between </b> and <i> is dropped.
  EXPECT_EQ(XmlInnerText(entry), "Hello bigwide world & <all>");

  XmlDocument kept = ParseXml("<r><s>Hello <b>big</b> <i>wide</i></s></r>", {.keepWhitespaceText = true});
  EXPECT_EQ(XmlInnerText(kept.root().child("s")), "Hello big wide");
  EXPECT_EQ(XmlInnerText(kept.root()), "Hello big wide");
}

TEST(XmlTest, MalformedTextGivesWhereAndWhy) {
  struct Case {
    const char* text;
    // A fragment to find in the error; columns count from 1. In the first text column 9 is the a
    // of the closing tag, in the second column 8 is the unquoted 1.
    const char* where;
  };
  for (Case c :
       {Case{"<a><b></a>", "line 1, column 9"}, Case{"<a>\n  <b x=1/>\n</a>", "line 2, column 8"},
        Case{"", "line 1, column 1"}, Case{"just text", "line 1"}, Case{"<a></a><b/>", "more than one root element"}}) {
    XmlDocument doc = ParseXml(c.text);
    EXPECT_FALSE(doc) << c.text;
    EXPECT_EQ(doc.document, nullptr);
    EXPECT_NE(doc.error.find(c.where), std::string::npos) << c.text << " -> " << doc.error;
  }
}

TEST(XmlTest, DoctypeAndEntitiesAreNeverInterpreted) {
  XmlDocument internal =
      ParseXml("<!DOCTYPE r [<!ENTITY boom \"BOOM\"><!ENTITY lol \"&boom;&boom;&boom;\">]><r>&lol;</r>");
  ASSERT_TRUE(internal) << internal.error;
  // Expanding lol would give BOOMBOOMBOOM; the reference must come out as typed.
  EXPECT_EQ(XmlInnerText(internal.root()), "&lol;");

  XmlDocument external = ParseXml("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><r>&x;</r>");
  ASSERT_TRUE(external) << external.error;
  EXPECT_EQ(XmlInnerText(external.root()), "&x;");
  EXPECT_EQ(external.document->first_child().type(), pugi::node_element);  // no doctype node kept
}

TEST(XmlTest, DeepNestingIsWalkedWithoutRecursion) {
  // A walk with one call per level would need 200000 nested stack frames here.
  constexpr int kDepth = 200000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "<a>";
  text += "x";
  for (int i = 0; i < kDepth; ++i) text += "</a>";
  XmlDocument doc = ParseXml(text);
  ASSERT_TRUE(doc) << doc.error;
  EXPECT_EQ(XmlInnerText(doc.root()), "x");
}

}  // namespace
}  // namespace bg
