#include "game/core/level_file.h"

#include <cstdint>
#include <utility>

namespace bg {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Drops every occurrence of key, scanning left to right once (so removals never join into a new one).
std::string RemoveAll(std::string_view line, std::string_view key) {
  std::string out;
  out.reserve(line.size());
  size_t pos = 0;
  while (pos < line.size()) {
    size_t hit = line.find(key, pos);
    if (hit == std::string_view::npos) break;
    out.append(line.substr(pos, hit - pos));
    pos = hit + key.size();
  }
  if (pos < line.size()) out.append(line.substr(pos));
  return out;
}

std::vector<std::string_view> SplitDropEmpty(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(sep, start);
    if (end == std::string_view::npos) end = s.size();
    if (end > start) parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Makes a piece of a line readable in a one-line log message (a stray carriage return shows as \r).
std::string Printable(std::string_view s) {
  static const char* const hex = "0123456789abcdef";
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

LevelLineKind ClassifyLevelLine(std::string_view line) {
  // Order matters: the first key a line begins with wins. Some keys carry their trailing blank.
  static const std::pair<std::string_view, LevelLineKind> keys[] = {
      {"MODE", LevelLineKind::Mode},
      {"SIZE ", LevelLineKind::Size},
      {"LIMIT", LevelLineKind::Limit},
      {"COLOR LIMIT ", LevelLineKind::ColorLimit},
      {"STARS", LevelLineKind::Stars},
      {"COLLECT COUNT ", LevelLineKind::CollectCount},
      {"COLLECT ITEMS ", LevelLineKind::CollectItems},
  };
  for (const auto& [prefix, kind] : keys)
    if (StartsWith(line, prefix)) return kind;
  return LevelLineKind::Grid;
}

const char* LevelKeyText(LevelLineKind kind) {
  switch (kind) {
    case LevelLineKind::Mode: return "MODE";
    case LevelLineKind::Size: return "SIZE";
    case LevelLineKind::Limit: return "LIMIT";
    case LevelLineKind::ColorLimit: return "COLOR LIMIT";
    case LevelLineKind::Stars: return "STARS";
    case LevelLineKind::CollectCount: return "COLLECT COUNT";
    case LevelLineKind::CollectItems: return "COLLECT ITEMS";
    case LevelLineKind::Grid: return "";
  }
  return "";
}

bool TryParseDecimalInt(std::string_view text, int& out) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  // Accumulate towards the negative side so INT_MIN parses too.
  constexpr int64_t kMin = INT32_MIN;
  int64_t value = 0;
  for (char c : s) {
    if (!IsDigit(c)) return false;
    value = value * 10 - (c - '0');
    if (value < kMin) return false;
  }
  if (!negative) {
    value = -value;
    if (value > INT32_MAX) return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool ForEachLevelLine(std::string_view text, const std::function<bool(int, std::string_view)>& visit) {
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of the first key.
  if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  int lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && !visit(lineNumber, line)) return false;
  }
  return true;
}

namespace {

// One board row into the records of `gridRow`; the fault, or "" once the row is stored. A row with
// a fault stores nothing.
std::string ParseGridRow(std::string_view line, int gridRow, LevelFile& level) {
  const auto tokens = SplitDropEmpty(line, ' ');
  std::vector<std::pair<size_t, SquareBlocks>> writes;
  writes.reserve(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    std::string_view tok = tokens[i];
    if (tok.size() < 2) return "cell token '" + Printable(tok) + "' is shorter than two characters";
    if (!IsDigit(tok[0]) || !IsDigit(tok[1]))
      return "cell token '" + Printable(tok) + "' does not start with two digits";
    const size_t index = static_cast<size_t>(gridRow) * static_cast<size_t>(level.maxCols) + i;
    if (index >= level.levelSquaresFile.size())
      return "cell token '" + Printable(tok) + "' (column " + std::to_string(i + 1) + ") falls past the end of the " +
             std::to_string(level.maxCols) + "x" + std::to_string(level.maxRows) + " board";
    writes.push_back(
        {index, SquareBlocks{static_cast<SquareTypes>(tok[0] - '0'), static_cast<SquareTypes>(tok[1] - '0')}});
  }
  for (const auto& [index, record] : writes) level.levelSquaresFile[index] = record;
  return "";
}

// A key line into the values it sets; the fault, or "" once it is read. `resized` tells that a SIZE
// line replaced the board records.
std::string ParseKeyLine(LevelLineKind kind, std::string_view line, LevelFile& level, bool& resized) {
  const char* key = LevelKeyText(kind);
  const std::string value(Trim(RemoveAll(line, key)));
  const auto notInteger = [&](std::string_view part) {
    return std::string(key) + " value '" + Printable(part) + "' is not a decimal integer";
  };

  if (kind == LevelLineKind::Mode || kind == LevelLineKind::ColorLimit) {
    int v = 0;
    if (!TryParseDecimalInt(value, v)) return notInteger(value);
    if (kind == LevelLineKind::Mode)
      level.target = static_cast<Target>(v);
    else
      level.colorLimit = v;
    return "";
  }

  const auto parts = SplitDropEmpty(value, '/');
  const bool isList = kind == LevelLineKind::CollectCount || kind == LevelLineKind::CollectItems;
  const size_t needed = kind == LevelLineKind::Stars ? 3 : isList ? 0 : 2;
  if (parts.size() < needed)
    return std::string(key) + " needs " + std::to_string(needed) + " parts separated by '/', found " +
           std::to_string(parts.size());
  if (isList && parts.size() > 2)
    return std::string(key) + " has " + std::to_string(parts.size()) + " parts; a level has at most two goals";
  // Only the parts a key uses are read; extra parts of SIZE, LIMIT and STARS are ignored.
  const size_t used = isList ? parts.size() : needed;
  std::array<int, 3> v{};
  for (size_t i = 0; i < used; ++i)
    if (!TryParseDecimalInt(parts[i], v[i])) return notInteger(parts[i]);

  switch (kind) {
    case LevelLineKind::Size: {
      if (v[0] < 1 || v[1] < 1 || v[0] > LevelFile::kMaxBoardSide || v[1] > LevelFile::kMaxBoardSide)
        return "SIZE " + std::to_string(v[0]) + "/" + std::to_string(v[1]) + " is outside 1.." +
               std::to_string(LevelFile::kMaxBoardSide) + " cells per side";
      level.maxCols = v[0];
      level.maxRows = v[1];
      level.levelSquaresFile.assign(static_cast<size_t>(level.maxCols) * static_cast<size_t>(level.maxRows),
                                    SquareBlocks{});
      resized = true;
      break;
    }
    case LevelLineKind::Limit:
      level.limitType = static_cast<LIMIT>(v[0]);
      level.Limit = v[1];
      break;
    case LevelLineKind::Stars:
      level.star1 = v[0];
      level.star2 = v[1];
      level.star3 = v[2];
      break;
    case LevelLineKind::CollectCount:
      for (size_t i = 0; i < used; ++i) level.ingrCountTarget[i] = v[i];
      break;
    case LevelLineKind::CollectItems:
      // Read against the goal parsed so far; on other goals the line sets nothing.
      for (size_t i = 0; i < used; ++i) {
        if (level.target == Target::COLLECT)
          level.collectItems[i] = static_cast<CollectItems>(v[i]);
        else if (level.target == Target::INGREDIENT)
          level.ingrTarget[i] = static_cast<Ingredients>(v[i]);
      }
      break;
    default: break;
  }
  return "";
}

}  // namespace

std::string ParseLevelText(std::string_view text, LevelFile& level, const std::function<void()>& onResized) {
  std::string error;
  const auto Fail = [&error](int lineNumber, const std::string& what) {
    error = "Level file line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  // A SIZE line must be read from this same text before its rows: rows written into the previous
  // level's board, or shifted down by a stray line above SIZE, would build a wrong board silently.
  bool sizeSeen = false;
  int gridRow = 0;
  ForEachLevelLine(text, [&](int lineNumber, std::string_view line) {
    const LevelLineKind kind = ClassifyLevelLine(line);
    if (kind == LevelLineKind::Grid) {
      if (!sizeSeen) return Fail(lineNumber, "board row '" + Printable(line) + "' comes before the SIZE line");
      if (gridRow >= level.maxRows)
        return Fail(lineNumber, "board row " + std::to_string(gridRow + 1) + " but SIZE gives only " +
                                    std::to_string(level.maxRows) + " rows");
      const std::string fault = ParseGridRow(line, gridRow, level);
      if (!fault.empty()) return Fail(lineNumber, fault);
      ++gridRow;
      return true;
    }
    bool resized = false;
    const std::string fault = ParseKeyLine(kind, line, level, resized);
    if (resized) {
      sizeSeen = true;
      if (onResized) onResized();
    }
    if (!fault.empty()) return Fail(lineNumber, fault);
    return true;
  });
  return error;
}

void LevelFile::CountTargetBlocks() {
  int count = 0;
  for (const auto& entry : levelSquaresFile) {
    if (!entry) continue;
    if (entry->block == SquareTypes::BLOCK) count += 1;
    if (entry->block == SquareTypes::DOUBLEBLOCK) count += 2;
  }
  TargetBlocks(count);
}

void LevelFile::ClearGoals() {
  for (int i = 0; i < 2; ++i) {
    collectItems[i] = CollectItems::None;
    ingrTarget[i] = Ingredients::None;
    ingrCountTarget[i] = 0;
  }
  TargetBlocks(0);
}

const SquareBlocks* LevelFile::BlockAt(int col, int row) const {
  if (col < 0 || row < 0 || col >= maxCols || row >= maxRows) return nullptr;
  const size_t index = static_cast<size_t>(row) * static_cast<size_t>(maxCols) + static_cast<size_t>(col);
  if (index >= levelSquaresFile.size() || !levelSquaresFile[index]) return nullptr;
  return &*levelSquaresFile[index];
}

}  // namespace bg
