#pragma once
// Subcommands of berrygrove-tool. Each takes the arguments after its own name and returns the exit status.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bg::tool {
int Level(int argc, char** argv);       // level dump FILE | level check FILE...
int Scenario(int argc, char** argv);    // scenario FILE [--prefs PATH]
int Autoplay(int argc, char** argv);    // autoplay --level N ...
int Difficulty(int argc, char** argv);  // difficulty --levels A-B ...: pass rates of the bots
int Tune(int argc, char** argv);        // tune FILE --target RATE ...: the limit that gives a pass rate
int Monkey(int argc, char** argv);      // monkey [--seed S] [--steps N] ...: a random player and its checks
int ArtSheet(int argc, char** argv);    // art FILE.png: every sprite on one sheet
int Nrbf(int argc, char** argv);        // nrbf encode save|progress|admob FILE.json | nrbf decode FILE
int Layout(int argc, char** argv);      // layout [--language L] [--screen NAME|all]: where every element is drawn

// One row of the tool's command table: the name that picks it, its lines of the tool's usage (the
// words after the tool's name, and what they do) and what runs it.
struct Command {
  const char* name;
  std::vector<std::pair<const char*, const char*>> usage;
  int (*run)(int argc, char** argv);
};

// Every subcommand, in the order the usage lists them.
const std::vector<Command>& Commands();

// The options of the tools that play many games with the bots: games per level (`--runs`),
// worker processes (`--jobs`, default every core) and the first seed (`--seed`).
struct BotRuns {
  int runs = 200;
  int jobs;
  uint64_t seed = 1;
  BotRuns();
  enum class Read { NotMine, Taken, Bad };
  Read Option(const std::string& name, const std::string& value, std::string& why);
};

// A progress bar on standard error, redrawn in place; it ends its line once all is done.
void ProgressBar(size_t done, size_t total);

// A whole option value read as a number of type T; false when any of it is not.
template <typename T>
bool Number(const char* s, T& out) {
  const char* e = s + std::char_traits<char>::length(s);
  auto [p, ec] = std::from_chars(s, e, out);
  return ec == std::errc() && p == e;
}
}  // namespace bg::tool
