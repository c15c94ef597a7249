// `level dump` prints a level file the way the game reads it; `level check` lists what a level
// designer has to fix before the level ships. Both parse with the game's own parser.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tool/commands.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/board/level_definition.h"

namespace bg::tool {
namespace {

using Json = nlohmann::ordered_json;

// The board layout of the game screen is made for boards up to this size.
constexpr int kScreenSide = 9;

void LevelUsage() {
  std::fputs(
      "usage: berrygrove-tool level dump FILE\n"
      "       berrygrove-tool level check FILE...\n",
      stderr);
}

// Prints the error itself, so a caller that gets an empty optional only has to choose its exit
// status.
std::optional<std::string> ReadLevelFile(const char* path) {
  auto text = ReadFileText(path);
  if (!text) std::fprintf(stderr, "berrygrove-tool: cannot read %s\n", path);
  return text;
}

// The parse of a load while a level is prepared: goals cleared first, jelly counted afterwards.
struct ParsedLevel {
  // Also filled in when the parse fails: lastParseError then holds the reason.
  LevelDefinition def;
  bool ok = false;
};

// Used by both subcommands, so they judge the same data. They differ on a failed parse: CheckLevel
// stops at the error, while Dump still prints the fields as they stand.
ParsedLevel ParseLikeTheGame(const std::string& text) {
  ParsedLevel p;
  p.def.ClearGoals();
  p.ok = p.def.ProcessGameDataFromString(text);
  p.def.CountTargetBlocks();
  return p;
}

// Prints one JSON object even if the parse fails, with the reason under "error" and status 1.
// Status 2 means a wrong command line or a file that could not be read, and then no JSON appears.
int Dump(int argc, char** argv) {
  if (argc != 1) {
    LevelUsage();
    return 2;
  }
  const auto text = ReadLevelFile(argv[0]);
  if (!text) return 2;
  const ParsedLevel p = ParseLikeTheGame(*text);
  const LevelDefinition& d = p.def;

  Json grid = Json::array();
  for (int row = 0; row < d.maxRows; ++row) {
    std::string line;
    // Each cell is its block number followed directly by its obstacle number: block 2 with
    // obstacle 3 prints as 23. Cells are separated by one blank, and each row becomes one string.
    for (int col = 0; col < d.maxCols; ++col) {
      if (col) line += ' ';
      // "--": no record at this position, which only happens when the file has no SIZE line.
      if (const SquareBlocks* b = d.BlockAt(col, row))
        line += std::to_string(static_cast<int>(b->block)) + std::to_string(static_cast<int>(b->obstacle));
      else
        line += "--";
    }
    grid.push_back(line);
  }

  Json out;
  // Enums go out as plain numbers, so a value that matches no enumerator still shows up as it was
  // read.
  out["target"] = static_cast<int>(d.target);
  out["limitType"] = static_cast<int>(d.limitType);
  out["Limit"] = d.Limit;
  out["colorLimit"] = d.colorLimit;
  out["star1"] = d.star1;
  out["star2"] = d.star2;
  out["star3"] = d.star3;
  // Index 0 is goal slot 1 and index 1 is slot 2, in this and the next two pairs.
  out["ingrCountTarget"] = {d.ingrCountTarget[0], d.ingrCountTarget[1]};
  out["ingrTarget"] = {static_cast<int>(d.ingrTarget[0]), static_cast<int>(d.ingrTarget[1])};
  out["collectItems"] = {static_cast<int>(d.collectItems[0]), static_cast<int>(d.collectItems[1])};
  out["maxCols"] = d.maxCols;
  out["maxRows"] = d.maxRows;
  out["TargetBlocks"] = d.TargetBlocks();
  out["grid"] = grid;
  // null when the parse succeeded, so the key is there in either case.
  out["error"] = p.ok ? Json(nullptr) : Json(d.lastParseError);
  // By default dump throws on text that is not valid UTF-8. With replace, bad bytes come out as
  // the replacement character and the rest can still be read.
  std::printf("%s\n", out.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
  return p.ok ? 0 : 1;
}

// ---- check ----

struct LineInfo {
  // The number ForEachLevelLine gives the line, used in messages.
  int number;
  LevelLineKind kind;
  size_t tokens;  // grid lines only
};

// A second pass over the text for what the checks need per line and take from no LevelDefinition
// field: the line number, the kind of line and how many cells a board row really has.
std::vector<LineInfo> ScanLines(std::string_view text) {
  std::vector<LineInfo> lines;
  ForEachLevelLine(text, [&](int number, std::string_view line) {
    LineInfo info{number, ClassifyLevelLine(line), 0};
    if (info.kind == LevelLineKind::Grid) {
      size_t pos = 0;
      // Counts the stretches between blanks, so doubled or trailing blanks add nothing. For "10
      // 20" the stretches start at 0, 3 and 4; the one at 3 is empty, which leaves two tokens.
      while (pos <= line.size()) {
        size_t blank = line.find(' ', pos);
        if (blank == std::string_view::npos) blank = line.size();
        if (blank > pos) ++info.tokens;
        pos = blank + 1;
      }
    }
    lines.push_back(info);
    return true;
  });
  return lines;
}

// Names a cell for a message, counting from 1: col 0 and row 2 give "row 3, column 1". The quoted
// figure is the block number followed by the obstacle number.
std::string Cell(int col, int row, const SquareBlocks& b) {
  return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1) + " ('" +
         std::to_string(static_cast<int>(b.block)) + std::to_string(static_cast<int>(b.obstacle)) + "')";
}

// Compares the board rows as written with the size in the SIZE line, then judges the cells one by
// one from the parsed board. It relies on maxCols and maxRows coming from this file, so CheckLevel
// calls it only when there is a SIZE line.
void CheckLayout(const LevelDefinition& d, const std::vector<LineInfo>& lines, std::vector<std::string>& out) {
  int gridLines = 0;
  for (const LineInfo& l : lines) {
    // Other kinds of line have no token count.
    if (l.kind != LevelLineKind::Grid) continue;
    ++gridLines;
    if (l.tokens != static_cast<size_t>(d.maxCols))
      out.push_back("line " + std::to_string(l.number) + ": " + std::to_string(l.tokens) + " cells, but SIZE gives " +
                    std::to_string(d.maxCols) + " columns");
  }
  if (gridLines != d.maxRows)
    out.push_back(std::to_string(gridLines) + " board rows, but SIZE gives " + std::to_string(d.maxRows));
  if (d.maxCols > kScreenSide || d.maxRows > kScreenSide)
    out.push_back("board " + std::to_string(d.maxCols) + "x" + std::to_string(d.maxRows) + " is larger than " +
                  std::to_string(kScreenSide) + "x" + std::to_string(kScreenSide) +
                  ", the largest board the screen is laid out for");

  // Cells that can hold a piece at the start; a single one is enough to avoid the last message.
  int playable = 0;
  for (int row = 0; row < d.maxRows; ++row)
    for (int col = 0; col < d.maxCols; ++col) {
      const SquareBlocks* b = d.BlockAt(col, row);
      if (!b) continue;
      const int block = static_cast<int>(b->block);
      const int obstacle = static_cast<int>(b->obstacle);
      // A hole holds no piece, so it is not counted, whatever obstacle is written on it.
      if (block == 0) {
        if (obstacle != 0) out.push_back(Cell(col, row, *b) + ": a hole carries no obstacle");
        continue;
      }
      // An unknown kind plays as a plain cell, so it counts as playable. Its obstacle is not
      // judged, which keeps it to one message per cell.
      if (block != 1 && block != 2 && block != 5) {
        out.push_back(Cell(col, row, *b) + ": " + std::to_string(block) +
                      " is not a cell kind (0 hole, 1 cell, 2 jelly, 5 double jelly); it plays as a plain cell");
        ++playable;
        continue;
      }
      // From here on block is 1, 2 or 5, so the test for "not 1" below means jelly.
      const bool knownObstacle = obstacle == 0 || obstacle == 3 || obstacle == 4 || obstacle == 6 || obstacle == 7;
      if (!knownObstacle)
        out.push_back(Cell(col, row, *b) + ": " + std::to_string(obstacle) +
                      " is not an obstacle (3 wire, 4 solid, 6 undestroyable, 7 thriving); none is placed");
      // Nothing ever breaks an undestroyable block, so the jelly under it stays.
      if (obstacle == 6 && block != 1)
        out.push_back(Cell(col, row, *b) + ": jelly under an undestroyable block can never be cleared");
      // Solid, undestroyable and thriving blocks take up the cell. A wire (3) does not, nor does
      // an unknown number, because no obstacle is placed for it.
      if (!(obstacle == 4 || obstacle == 6 || obstacle == 7)) ++playable;
    }
  if (playable == 0) out.push_back("no cell of the board can hold a piece");
}

// Judges the goal in two groups. Score and jelly goals do not use the two slots and are finished
// early; collect and ingredient goals go through both slots, and ingredients also need a way off
// the board.
void CheckGoal(const LevelDefinition& d, std::vector<std::string>& out) {
  const auto slot = [](int i) { return "goal slot " + std::to_string(i + 1); };
  const int goal = static_cast<int>(d.target);
  const bool slotted = d.target == Target::COLLECT || d.target == Target::INGREDIENT;
  // The remaining checks all depend on which goal it is, so an unknown one ends them here.
  if (goal < 0 || goal > 3) {
    out.push_back("MODE " + std::to_string(goal) + " is not a goal (0 score, 1 collect, 2 ingredient, 3 jelly)");
    return;
  }
  // The jelly panel shows whenever the board has jelly, and collected pieces then fly to it.
  if (d.target != Target::BLOCKS && d.TargetBlocks() > 0)
    out.push_back(std::string("jelly on a ") + ToString(d.target) +
                  " level puts the jelly panel on the screen and sends collected pieces to it");
  if (!slotted) {
    if (d.ingrCountTarget[0] != 0 || d.ingrCountTarget[1] != 0)
      out.push_back(std::string("COLLECT COUNT on a ") + ToString(d.target) +
                    " level puts a collect panel on the screen the goal never uses");
    if (d.target == Target::BLOCKS && d.TargetBlocks() < 1) out.push_back("jelly goal, but the board has no jelly");
    return;
  }

  // Set by either slot. One may stay empty, with kind 0 and count 0, but not both.
  bool anyCount = false;
  for (int i = 0; i < 2; ++i) {
    const int count = d.ingrCountTarget[i];
    // The kind is a colour on a collect level and an ingredient on an ingredient level; as an int
    // it can be compared and printed even when out of range.
    const int kind = d.target == Target::COLLECT ? static_cast<int>(d.collectItems[i])
                                                 : static_cast<int>(d.ingrTarget[i]);
    if (count < 0) out.push_back(slot(i) + ": count " + std::to_string(count) + " is negative");
    if (count > 0) anyCount = true;
    if (count > 0 && kind == 0)
      out.push_back(slot(i) + ": a count of " + std::to_string(count) + " but nothing to bring in");
    if (count <= 0 && kind != 0)
      out.push_back(slot(i) + ": asks for kind " + std::to_string(kind) + " without a positive count");
    // An empty slot has no kind to judge. For the others, colour 5 with COLOR LIMIT 4 is reported
    // as never appearing, and ingredient 2 in slot 1 (i = 0, so 1 is expected) is sent to slot 2.
    if (kind == 0) continue;
    if (d.target == Target::COLLECT) {
      if (kind < 1 || kind > 6)
        out.push_back(slot(i) + ": colour " + std::to_string(kind) + " is outside 1..6");
      else if (kind > d.colorLimit)
        out.push_back(slot(i) + ": colour " + std::to_string(kind) + " never appears with COLOR LIMIT " +
                      std::to_string(d.colorLimit));
    } else {
      // Ingredients are spawned only from slot 1 holding ingredient 1 and slot 2 holding ingredient 2.
      if (kind != 1 && kind != 2)
        out.push_back(slot(i) + ": " + std::to_string(kind) + " is not an ingredient (1 or 2)");
      else if (kind != i + 1)
        out.push_back(slot(i) + ": ingredient " + std::to_string(kind) +
                      " never appears from this slot; put it in slot " + std::to_string(kind));
    }
  }
  if (!anyCount) out.push_back(std::string(ToString(d.target)) + " goal without a positive COLLECT COUNT");

  if (d.target == Target::INGREDIENT) {
    // Ingredients appear above the bottom row and leave the board from each column's lowest cell.
    if (d.maxRows < 2) out.push_back("ingredients appear only above the bottom row; the board has one row");
    // One usable column is enough. Each column is searched from the bottom row upwards past its
    // holes, and the first real cell decides: the break leaves only the inner loop, so the next
    // column is still tried. A column whose lowest cell is undestroyable gives no way out.
    bool exit = false;
    for (int col = 0; col < d.maxCols; ++col)
      for (int row = d.maxRows - 1; row >= 0; --row) {
        const SquareBlocks* b = d.BlockAt(col, row);
        if (!b || b->block == SquareTypes::NONE) continue;
        if (b->obstacle != SquareTypes::UNDESTROYABLE) exit = true;
        break;
      }
    if (!exit) out.push_back("no column ends in a cell an ingredient can reach; ingredients can never leave the board");
  }
}

// Collects the messages for one file; an empty list means nothing was found. The order is repeated
// and missing lines first, then the board, the limits and the goal.
std::vector<std::string> CheckLevel(const std::string& text) {
  std::vector<std::string> out;
  const ParsedLevel p = ParseLikeTheGame(text);
  // After a parse error the fields cannot be relied on, so that error is the only message.
  if (!p.ok) {
    out.push_back(p.def.lastParseError);
    return out;
  }
  const LevelDefinition& d = p.def;
  const auto lines = ScanLines(text);

  // The line on which each kind of setting first appears. Board rows are left out because a level
  // has many of them.
  std::map<LevelLineKind, int> firstLine;
  for (const LineInfo& l : lines) {
    if (l.kind == LevelLineKind::Grid) continue;
    // emplace does not replace an existing entry, so a third MODE line is still reported against
    // the first one.
    auto [it, fresh] = firstLine.emplace(l.kind, l.number);
    if (!fresh)
      out.push_back("line " + std::to_string(l.number) + ": second " + LevelKeyText(l.kind) + " line (first on line " +
                    std::to_string(it->second) + ")" +
                    (l.kind == LevelLineKind::Size ? "; it throws away the board rows read before it"
                                                   : "; the later value wins"));
    // Lines are visited in file order, so a MODE missing from the map at this point comes further
    // down or not at all.
    if (l.kind == LevelLineKind::CollectItems && !firstLine.count(LevelLineKind::Mode))
      out.push_back("line " + std::to_string(l.number) +
                    ": COLLECT ITEMS before MODE is read against the previous level's goal");
  }
  // Values a file leaves out are kept from whatever level was played before it.
  for (LevelLineKind k : {LevelLineKind::Mode, LevelLineKind::Limit, LevelLineKind::ColorLimit, LevelLineKind::Stars})
    if (!firstLine.count(k))
      out.push_back(std::string("no ") + LevelKeyText(k) +
                    " line; the value would be left over from the previous level");

  if (firstLine.count(LevelLineKind::Size))
    CheckLayout(d, lines, out);
  else
    out.push_back("no SIZE line; the level has no board");

  // A value is judged only if its line is in the file; a missing line has been reported above, and
  // its value would not be the designer's.
  if (firstLine.count(LevelLineKind::Limit)) {
    const int type = static_cast<int>(d.limitType);
    if (type != 0 && type != 1)
      out.push_back("LIMIT type " + std::to_string(type) + " is neither 0 (moves) nor 1 (seconds)");
    if (d.Limit < 1) out.push_back("LIMIT amount " + std::to_string(d.Limit) + " ends the level before it starts");
  }
  if (firstLine.count(LevelLineKind::ColorLimit) && (d.colorLimit < 3 || d.colorLimit > 6))
    out.push_back("COLOR LIMIT " + std::to_string(d.colorLimit) + " is outside 3..6");
  // Equal steps fail as well: 100/100/300 is reported, 100/200/300 is not.
  if (firstLine.count(LevelLineKind::Stars) && !(d.star1 > 0 && d.star1 < d.star2 && d.star2 < d.star3))
    out.push_back("STARS " + std::to_string(d.star1) + "/" + std::to_string(d.star2) + "/" + std::to_string(d.star3) +
                  " must be positive and strictly rising");
  CheckGoal(d, out);
  return out;
}

// Goes through all files even if one cannot be read. The status is the worst outcome: 2 for an
// unreadable file, 1 for a problem in a level, 0 otherwise.
int Check(int argc, char** argv) {
  if (argc < 1) {
    LevelUsage();
    return 2;
  }
  int status = 0;
  for (int i = 0; i < argc; ++i) {
    const auto text = ReadLevelFile(argv[i]);
    if (!text) {
      status = 2;
      continue;
    }
    for (const std::string& problem : CheckLevel(*text)) {
      std::printf("%s: %s\n", argv[i], problem.c_str());
      // Raises the status only from 0, so the 2 of an earlier unreadable file is kept.
      if (status == 0) status = 1;
    }
  }
  return status;
}

}  // namespace

// Picks the subcommand by the first argument and passes on the rest, so in Dump and Check argv[0]
// is already the first file.
int Level(int argc, char** argv) {
  if (argc < 1) {
    LevelUsage();
    return 2;
  }
  // The tool prints the parser's error itself; the log's echo on stderr would only repeat it.
  Debug::SetEcho(false);
  const std::string sub = argv[0];
  if (sub == "dump") return Dump(argc - 1, argv + 1);
  if (sub == "check") return Check(argc - 1, argv + 1);
  std::fprintf(stderr, "berrygrove-tool: unknown level command '%s'\n", sub.c_str());
  LevelUsage();
  return 2;
}

}  // namespace bg::tool
