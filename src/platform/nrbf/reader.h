#pragma once
// Reads an MS-NRBF stream into an object graph, accepting only the class shapes it is given.
//
// Record bytes come from a server and from other players' devices, and general object deserialisation
// of such bytes is a well-known way in for an attacker, so this reader trusts nothing:
// - a class record must match one of the given shapes exactly (name, members in order, every type
//   byte and type name), and its library must be the one expected; nothing is ever created from a
//   name in the stream;
// - every length and count is checked against the bytes that are left before anything is reserved,
//   text must be valid UTF-8, booleans 0 or 1, and length prefixes in their shortest form;
// - objects nest only as the shapes allow: members refer to other objects by id, and only struct
//   elements of an array are written inline, so nothing recurses;
// - references must resolve to an object of the member's type, every object must be reachable from
//   the root, and no byte may follow the end record.
// Anything else is an error with a plain-text reason; the reader never throws or crashes on input.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/nrbf/graph.h"

namespace bg::nrbf {

Result<Graph> Read(std::span<const uint8_t> bytes, std::span<const ClassShape* const> shapes,
                   std::string_view libraryName = kGameLibrary);

}  // namespace bg::nrbf
