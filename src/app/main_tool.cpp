// berrygrove-tool: level checking, board scenarios and autoplay for designers and testers.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/common/command_table.h"
#include "app/tool/commands.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace bg::tool {

// One table serves both the help text and the dispatch in main, so an entry added here can be run
// and is listed at once. The help follows the order of the entries.
const std::vector<Command>& Commands() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Command> kCommands = {
      {"level",
       {{"level dump FILE", "parse one level file and print it as JSON"},
        {"level check FILE...", "report problems a level designer must fix"}},
       Level},
      {"scenario", {{"scenario FILE [--prefs PATH]", "play a scripted board situation, print JSON dumps"}}, Scenario},
      {"autoplay",
       {{"autoplay --level N [--seed S] [--runs K] [--strategy BOT] [--prefs PATH]",
         "play a level with a bot's moves"}},
       Autoplay},
      {"difficulty",
       {{"difficulty --levels A-B [--runs K] [--strategy BOT|all] [--jobs N] [--seed S] [--json FILE] [--plot "
         "FILE.png]",
         "pass rates of the bots per level"}},
       Difficulty},
      {"tune",
       {{"tune FILE --target RATE [--strategy BOT] [--runs K] [--jobs N] [--seed S] [--level N] [--write]",
         "the limit that gives a pass rate"}},
       Tune},
      {"monkey",
       {{"monkey [--seed S] [--steps N] [--runs K] [--prefs PATH] [--trace]", "play at random, check the game"}},
       Monkey},
      {"art",
       {{"art FILE.png", "draw every sprite on one sheet"},
        {"art --sounds DIR", "write every sound and tune as a WAV file"}},
       ArtSheet},
      {"nrbf",
       {{"nrbf encode save|progress|admob FILE.json", "a record's bytes and hash"},
        {"nrbf decode FILE", "the record a stream holds, as JSON"}},
       Nrbf},
      {"layout",
       {{"layout [--language L] [--screen NAME|all]", "every text, picture and button of a screen, as JSON"}},
       Layout},
  };
  return kCommands;
}

}  // namespace bg::tool

namespace {
// The caller picks the stream: stdout when help was asked for, stderr after a mistake. A command
// with two usage lines, such as level, gets two help lines.
void Usage(FILE* out) {
  std::string text = "usage: berrygrove-tool COMMAND ...\n";
  for (const bg::tool::Command& c : bg::tool::Commands())
    for (const auto& [usage, what] : c.usage) text += bg::HelpLine(usage, what, 24);
  std::fputs(text.c_str(), out);
}
}  // namespace

int main(int argc, char** argv) {
  // Set before any command runs, so that each finds the game's resources.
  bg::Resources::SetRoot(bg::Resources::FindDefaultRoot(argv[0]));
  // argc is tested first, so argv[1] is not read when no argument was given.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const std::string cmd = argv[1];
  // The command sees only its own arguments: for "level check a b", argc is 5 and Level receives
  // 3, starting at "check". Its result becomes the exit status.
  for (const bg::tool::Command& c : bg::tool::Commands())
    if (cmd == c.name) return c.run(argc - 2, argv + 2);
  // Reached only when no name matched exactly; the status is the same as for a missing command.
  std::fprintf(stderr, "berrygrove-tool: unknown command '%s'\n", cmd.c_str());
  Usage(stderr);
  return 2;
}
