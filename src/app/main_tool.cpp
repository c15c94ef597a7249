// berrygrove-tool: level checking, board scenarios and autoplay for designers and testers.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/tool/commands.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace {
void Usage(FILE* out) {
  std::fputs(
      "usage: berrygrove-tool COMMAND ...\n"
      "  level dump FILE         parse one level file and print it as JSON\n"
      "  level check FILE...     report problems a level designer must fix\n"
      "  scenario FILE [--prefs PATH]  play a scripted board situation, print JSON dumps\n"
      "  autoplay --level N [--seed S] [--runs K] [--prefs PATH]  play a level with hints as moves\n"
      "  monkey [--seed S] [--steps N] [--runs K] [--prefs PATH] [--trace]  play at random, check the game\n"
      "  art FILE.png            draw every sprite on one sheet\n"
      "  art --sounds DIR        write every sound and tune as a WAV file\n"
      "  nrbf encode save|progress|admob FILE.json  a record's bytes and hash\n"
      "  nrbf decode FILE        the record a stream holds, as JSON\n"
      "  layout [--language L] [--screen NAME|all]  every text, picture and button of a screen, as JSON\n",
      out);
}
}  // namespace

int main(int argc, char** argv) {
  bg::Resources::SetRoot(bg::Resources::FindDefaultRoot(argv[0]));
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  std::string cmd = argv[1];
  if (cmd == "level") return bg::tool::Level(argc - 2, argv + 2);
  if (cmd == "scenario") return bg::tool::Scenario(argc - 2, argv + 2);
  if (cmd == "autoplay") return bg::tool::Autoplay(argc - 2, argv + 2);
  if (cmd == "monkey") return bg::tool::Monkey(argc - 2, argv + 2);
  if (cmd == "art") return bg::tool::ArtSheet(argc - 2, argv + 2);
  if (cmd == "nrbf") return bg::tool::Nrbf(argc - 2, argv + 2);
  if (cmd == "layout") return bg::tool::Layout(argc - 2, argv + 2);
  std::fprintf(stderr, "berrygrove-tool: unknown command '%s'\n", cmd.c_str());
  Usage(stderr);
  return 2;
}
