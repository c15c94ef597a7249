#pragma once
// Writes an object graph the way the .NET binary formatter lays it out, so that the same values give
// the same bytes as on the C# clients:
// - one id counter: the root is 1, the library record takes the next id when a record first needs
//   it, every other object takes the next id when it is first referred to; struct elements of an
//   array take negative ids from the same counter when they are written;
// - the root first, then every referred object in the order it was first referred to;
// - a string is written inline where it is first met, and referred to afterwards; each such later
//   reference also uses up an id;
// - the first object of a class carries the full class record, later ones point back to it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/nrbf/graph.h"

namespace bg::nrbf {

std::vector<uint8_t> Write(const Graph& graph, std::string_view libraryName = kGameLibrary);

}  // namespace bg::nrbf
