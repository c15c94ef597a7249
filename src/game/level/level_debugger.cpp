/*
 * Turns a table of piece colours into one line of decimal numbers and back again. Saving and
 * loading share one size check, which gives the position count that both then measure their data
 * against. Both use row-major order, so a snapshot carries no dimensions and the caller must load
 * with the same column and row counts it saved with. Failures are logged and nothing is thrown
 * here: a refused save leaves the file untouched, a refused load returns an empty vector.
 */
#include "game/level/level_debugger.h"

#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/resources.h"
#include "game/board/level_definition.h"

namespace bg {
namespace {

// The snapshot is written under the name the resource lookup later finds as "levelstate.txt".
constexpr const char* kSnapshotResource = "levelstate.txt";

// Position count of the board, or -1 when it does not fit the snapshot (logged).
int SnapshotPositions(int maxCols, int maxRows, const char* action) {
  // Widened before multiplying, so huge dimensions cannot overflow int and slip under the limit.
  const long long positions = static_cast<long long>(maxCols) * maxRows;
  // Each side is tested on its own because two negative ones give a positive product: -3 x -3
  // would pass as 9. A 9x11 board (99) just fits, 10x10 (100) does not.
  if (maxCols < 1 || maxRows < 1 || positions > LevelDebugger::kMaxPositions) {
    Debug::LogError(std::string("LevelDebugger: cannot ") + action + " a " + std::to_string(maxCols) + "x" +
                    std::to_string(maxRows) + " board; the snapshot holds at most " +
                    std::to_string(LevelDebugger::kMaxPositions) + " positions");
    return -1;
  }
  return static_cast<int>(positions);
}

}  // namespace

void LevelDebugger::SaveMap(const std::vector<int>& items, int maxCols, int maxRows) {
  const int positions = SnapshotPositions(maxCols, maxRows, "save");
  if (positions < 0) return;
  // A longer vector is accepted; entries past the last position are not written.
  if (items.size() < static_cast<size_t>(positions)) {
    Debug::LogError("LevelDebugger: " + std::to_string(items.size()) + " colours given for " +
                    std::to_string(positions) + " board positions; nothing saved");
    return;
  }
  std::string line;
  for (int row = 0; row < maxRows; ++row)
    for (int col = 0; col < maxCols; ++col) {
      line += std::to_string(items[static_cast<size_t>(row * maxCols + col)]);
      line += ' ';
    }
  const std::string path = Application::dataPath() + "/BerryGrove/Resources/" + kSnapshotResource + ".txt";
  if (!WriteFileText(path, line)) Debug::LogError("LevelDebugger: could not write " + path);
}

std::vector<int> LevelDebugger::LoadMap(int maxCols, int maxRows) {
  const int positions = SnapshotPositions(maxCols, maxRows, "load");
  if (positions < 0) return {};
  const auto text = Resources::LoadText(kSnapshotResource);
  if (!text) {
    Debug::LogError(std::string("LevelDebugger: no board snapshot ") + kSnapshotResource + " to load");
    return {};
  }

  // A damaged or foreign snapshot is refused as a whole: half-applied colours would be a board
  // nobody ever saw.
  std::vector<int> items(kMaxPositions, 0);
  int count = 0;
  std::string_view rest(*text);
  for (int k = 0; !rest.empty(); ++k) {
    const size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    // A snapshot edited by hand may have Windows line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      // Cancels the loop's ++k, so a blank line does not push later rows down the board.
      --k;  // empty lines are dropped, as in every split of the game's text files
      continue;
    }
    int j = 0;
    size_t pos = 0;
    // After a trailing blank, pos equals the line's length; that last pass finds an empty token
    // and ends the loop.
    while (pos <= line.size()) {
      size_t end = line.find(' ', pos);
      if (end == std::string_view::npos) end = line.size();
      std::string_view tok = line.substr(pos, end - pos);
      pos = end + 1;
      if (tok.empty()) continue;
      int value = 0;
      if (!TryParseDecimalInt(tok, value)) {
        Debug::LogError("LevelDebugger: snapshot entry '" + std::string(tok) + "' is not a number; nothing loaded");
        return {};
      }
      // In a saved one-line snapshot k stays 0 and j runs through the whole board. With one row
      // per line, k = 2 and j = 3 on a 9-wide board give 21.
      const long long index = static_cast<long long>(k) * maxCols + j;
      // Tested before the write, which keeps the index inside the table.
      if (index >= positions) {
        Debug::LogError("LevelDebugger: snapshot holds more colours than the " + std::to_string(maxCols) + "x" +
                        std::to_string(maxRows) + " board has positions; nothing loaded");
        return {};
      }
      items[static_cast<size_t>(index)] = value;
      ++j;
      ++count;
    }
  }
  // Too many numbers can also be caught above; a short snapshot is caught only here.
  if (count != positions) {
    Debug::LogError("LevelDebugger: snapshot holds " + std::to_string(count) + " colours but the " +
                    std::to_string(maxCols) + "x" + std::to_string(maxRows) + " board has " +
                    std::to_string(positions) + " positions; nothing loaded");
    return {};
  }
  return items;
}

}  // namespace bg
