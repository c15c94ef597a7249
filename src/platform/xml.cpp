#include "platform/xml.h"

#include <algorithm>

namespace bg {

XmlDocument ParseXml(std::string_view text, XmlParseOptions options) {
  // parse_default leaves out parse_doctype, so a DOCTYPE is stepped over as an unread block;
  // parse_declaration and parse_pi are off too: neither is content.
  unsigned flags = pugi::parse_default;
  if (options.keepWhitespaceText) flags |= pugi::parse_ws_pcdata;

  auto doc = std::make_unique<pugi::xml_document>();
  pugi::xml_parse_result result = doc->load_buffer(text.data(), text.size(), flags, pugi::encoding_auto);
  XmlDocument out;
  if (result) {
    // pugixml is lenient about a second root element; a well-formed document has exactly one.
    int roots = 0;
    for (pugi::xml_node n = doc->first_child(); n; n = n.next_sibling()) roots += n.type() == pugi::node_element;
    if (roots != 1) {
      out.error = roots == 0 ? "line 1, column 1: no root element" : "more than one root element";
      return out;
    }
    out.document = std::move(doc);
    return out;
  }
  // Line and column from the byte offset (valid for UTF-8 input, which is what we are given).
  size_t line = 1, column = 1;
  const size_t end = std::min(static_cast<size_t>(result.offset), text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  out.error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + result.description();
  return out;
}

std::string XmlInnerText(const pugi::xml_node& node) {
  auto isText = [](const pugi::xml_node& n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; };
  if (isText(node)) return node.value();
  // Walked without recursion: a feed may nest deeper than the stack would like.
  std::string text;
  pugi::xml_node n = node.first_child();
  while (n) {
    if (isText(n)) text += n.value();
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != node && !n.next_sibling()) n = n.parent();
    if (!n || n == node) break;
    n = n.next_sibling();
  }
  return text;
}

}  // namespace bg
