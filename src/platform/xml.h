#pragma once
// Reading XML documents (language files, server feeds) with pugixml.
//
// Documents come from files we ship and from servers we do not control, so nothing in them may
// reach outside the text: a DOCTYPE is skipped without being interpreted (no internal subset, no
// entity declarations), and pugixml never loads external entities. Only the five predefined
// entities and numeric character references are expanded; any other &name; stays as written.
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace bg {

struct XmlParseOptions {
  // Keep text nodes that hold only white space (the spaces between two marked-up words).
  bool keepWhitespaceText = false;
};

struct XmlDocument {
  std::unique_ptr<pugi::xml_document> document;  // null when the text was not well-formed
  std::string error;                             // "line 3, column 7: Start-end tags mismatch"

  explicit operator bool() const { return document != nullptr; }
  pugi::xml_node root() const { return document ? document->document_element() : pugi::xml_node(); }
};

XmlDocument ParseXml(std::string_view text, XmlParseOptions options = {});

// All text inside a node, markup removed, in document order (text and CDATA of every descendant).
std::string XmlInnerText(const pugi::xml_node& node);

}  // namespace bg
