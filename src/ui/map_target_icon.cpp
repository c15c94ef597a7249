/*
 * Turns object names and level files into goal pictures and number labels for the map. Names give
 * a level number, the number picks the text under "Levels/", and its lines set the goal and limit
 * kinds from which GoalSprite picks a picture. Parsing is strict, and a value that fails leaves
 * the earlier one standing.
 */
#include "ui/map_target_icon.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"

namespace bg {

namespace {

std::string_view Trim(std::string_view s) {
  // The "\r" matters for files with Windows line ends, since lines are split at "\n" alone.
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::string RemoveAll(std::string s, std::string_view what) {
  // Each search starts from the beginning again, so a match formed by joining the text around a
  // removed one goes too.
  for (auto at = s.find(what); at != std::string::npos; at = s.find(what)) s.erase(at, what.size());
  return s;
}

bool ParseInt(std::string_view s, int& out) {
  s = Trim(s);
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number: "12a", an empty string or a value too big for int fails and
  // leaves out untouched.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
  out = v;
  return true;
}

}  // namespace

int LevelNumberOfName(const std::string& name) {
  int n = 0;
  // "Level12" gives 12, while "Level12b" gives 0.
  return ParseInt(RemoveAll(name, "Level"), n) ? n : 0;
}

bool LoadLevelGoal(int n, Target& tar, LIMIT& limitType) {
  const auto text = Resources::LoadText("Levels/" + std::to_string(n));
  if (!text) return false;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const auto eol = rest.find('\n');
    const std::string_view line = rest.substr(0, eol);
    // The last line may lack its "\n"; rest then becomes empty and ends the loop.
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    if (line.empty()) continue;
    int v = 0;
    if (line.starts_with("MODE")) {
      // The range check comes before the cast, so an unknown number never becomes a Target. If
      // several lines are valid, the last one counts.
      if (ParseInt(RemoveAll(std::string(line), "MODE"), v) && v >= 0 && v <= 3) tar = static_cast<Target>(v);
    } else if (line.starts_with("LIMIT")) {
      const std::string_view limit = Trim(line.substr(5));
      // "LIMIT 1/60" is cut to "1/60" and then to "1"; without a "/" the whole remainder is
      // parsed.
      if (ParseInt(limit.substr(0, limit.find('/')), v) && (v == 0 || v == 1)) limitType = static_cast<LIMIT>(v);
    }
  }
  return true;
}

SpritePtr GoalSprite(const std::vector<SpritePtr>& sprites, Target tar, LIMIT limitType) {
  const size_t i = limitType == LIMIT::TIME ? 4 : static_cast<size_t>(tar);
  // A list too short for the goal gives null, which callers take as a sign to keep the present
  // picture.
  return i < sprites.size() ? sprites[i] : nullptr;
}

// ---- MapTargetIcon

void MapTargetIcon::OnEnable() { StartCoroutine(ShowGoal()); }

Routine MapTargetIcon::ShowGoal() {
  const GameObject* parent = gameObject()->parent();
  num = parent ? LevelNumberOfName(parent->name) : 0;
  // The file is read before the wait; only the picture change comes 0.1 seconds later.
  const bool found = LoadLevel(num);
  co_await WaitForSeconds(0.1);
  if (!found) co_return;  // a level still without its file keeps whatever it shows
  if (auto* sr = GetComponent<SpriteRenderer>())
    if (SpritePtr s = GoalSprite(targetSprite, tar, limitType)) sr->sprite = s;
}

// ---- MapLevelNumber

void MapLevelNumber::OnEnable() {
  const GameObject* parent = gameObject()->parent();
  const GameObject* grand = parent ? parent->parent() : nullptr;
  if (auto* t = GetComponent<Text>(); t && grand) t->text = std::to_string(LevelNumberOfName(grand->name));
}

}  // namespace bg
