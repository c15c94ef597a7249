#pragma once
// Subcommands of berrygrove-tool. Each takes the arguments after its own name and returns the exit status.
#include <charconv>
#include <string>
#include <utility>
#include <vector>

namespace bg::tool {
int Level(int argc, char** argv);     // level dump FILE | level check FILE...
int Scenario(int argc, char** argv);  // scenario FILE [--prefs PATH]
int Autoplay(int argc, char** argv);  // autoplay --level N ...
int Monkey(int argc, char** argv);    // monkey [--seed S] [--steps N] ...: a random player and its checks
int ArtSheet(int argc, char** argv);  // art FILE.png: every sprite on one sheet
int Nrbf(int argc, char** argv);      // nrbf encode save|progress|admob FILE.json | nrbf decode FILE
int Layout(int argc, char** argv);    // layout [--language L] [--screen NAME|all]: where every element is drawn

// One row of the tool's command table: the name that picks it, its lines of the tool's usage (the
// words after the tool's name, and what they do) and what runs it.
struct Command {
  const char* name;
  std::vector<std::pair<const char*, const char*>> usage;
  int (*run)(int argc, char** argv);
};

// Every subcommand, in the order the usage lists them.
const std::vector<Command>& Commands();

// A whole option value read as a number of type T; false when any of it is not.
template <typename T>
bool Number(const char* s, T& out) {
  const char* e = s + std::char_traits<char>::length(s);
  auto [p, ec] = std::from_chars(s, e, out);
  return ec == std::errc() && p == e;
}
}  // namespace bg::tool
