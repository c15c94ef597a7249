#pragma once
// What the programs' command tables share: the help texts built from their rows, each row's usage
// in a column of its own and what it does beside it.
#include <string>
#include <string_view>

namespace bg {

// One line of a help text: "  " and the usage, padded to `column` characters (with at least two
// blanks before the text), then what it does.
inline std::string HelpLine(std::string_view usage, std::string_view what, size_t column) {
  std::string line = "  ";
  line += usage;
  line.append(usage.size() + 2 <= column ? column - usage.size() : 2, ' ');
  line += what;
  line += '\n';
  return line;
}

}  // namespace bg
