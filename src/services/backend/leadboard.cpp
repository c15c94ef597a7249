/*
 * Builds the row of score cards for a level and takes it down again. Enabling the strip empties
 * the shared list in NetworkManager and starts a routine that waits until it is filled; the rows
 * are then sorted, instantiated from a template and filled one by one. Disabling destroys them and
 * puts the strip back at rest. A friend's picture may arrive later than the score, so such a row
 * finishes itself in a routine of its own.
 */
#include "services/backend/leadboard.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "localisation/localisation.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/init_script.h"
#include "services/backend/facebook_manager.h"
#include "services/backend/network_manager.h"

namespace bg {

namespace {

// Replaces {0}, {1} and {2} in one pass, so braces inside an argument are copied and not expanded
// again. "{0}: {2}" with a = "Ann" and c = "70" gives "Ann: 70"; "{3}" stays as written.
std::string Format(const char* pattern, const std::string& a, const std::string& b, const std::string& c) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '{' && p[1] >= '0' && p[1] <= '2' && p[2] == '}') {
      out += p[1] == '0' ? a : p[1] == '1' ? b : c;
      p += 2;
    } else {
      out += *p;
    }
  }
  return out;
}

int StoredBestScore() {
  return PlayerPrefs::GetInt(PrefKeys::BestScore(PlayerPrefs::GetInt(PrefKeys::OpenLevel, 0)), 0);
}

}  // namespace

// ---- one row

void LeadboardObject::SetupIcon() {
  if (!playerData) return;
  if (place) place->text = std::to_string(playerData->position);
  if (playerName) playerName->text = playerData->Name.value_or("");
  if (score) score->text = std::to_string(playerData->score);
  Debug::Log(Format("Changes commited. Namr: {0}, position: {1}, score: {2}", place ? place->text : "",
                    playerName ? playerName->text : "", score ? score->text : ""));
  // The player's own row replaces the name set above with the localised word in red, and returns
  // before the routine that waits for a friend's data.
  if (NetworkManager::IsYou(playerData->userID)) {
    if (playerName) {
      playerName->text = Localisation::GetString("You");
      playerName->color = Color(1, 0, 0, 1);
    }
    if (InitScript::profilePic && icon) icon->sprite = InitScript::profilePic;
    return;
  }
  StartCoroutine(ShowFriendPicture());
}

Routine LeadboardObject::ShowFriendPicture() {
  Debug::Log("player data ready");
  // The friend's record and its picture can come at different times; the second wait follows
  // friendData, so it must come after this one.
  co_await WaitUntil([this] { return playerData && playerData->friendData; });
  Debug::Log("friend data ready");
  co_await WaitUntil([this] { return playerData->friendData->picture != nullptr; });
  Debug::Log("friend picture ready");
  playerData->picture = playerData->friendData->picture;
  if (icon) icon->sprite = playerData->picture;
}

// ---- the strip

int LeadboardManager::CompareByScore(const LeadboardPlayerData& x, const LeadboardPlayerData& y) {
  if (x.score == y.score) return 0;
  return x.score > y.score ? -1 : 1;
}

void LeadboardManager::OnEnable() {
  if (FacebookManager::THIS) FacebookManager::THIS->CoverButtons(true);
  if (auto* image = GetComponent<UIImage>()) image->SetEnabled(false);
  // Rows left from an earlier level would end the wait in WaitForRows at once and be shown as this
  // level's.
  NetworkManager::leadboardList.clear();
  Debug::Log("leadboard enable");
  StartCoroutine(WaitForRows());
}

void LeadboardManager::OnDisable() {
  if (FacebookManager::THIS) FacebookManager::THIS->CoverButtons(false);
  Debug::Log("Leadboard disable");
  ResetLeadboard();
}

Routine LeadboardManager::WaitForRows() {
  co_await WaitForSeconds(0.5);
  co_await WaitUntil([] { return !NetworkManager::leadboardList.empty(); });
  ShowLeadboard();
}

void LeadboardManager::ResetLeadboard() {
  transform().localPosition = restPosition;
  for (const Ref<LeadboardObject>& row : playerIconsList)
    if (row) Destroy(row->gameObject());
  playerIconsList.clear();
}

Routine LeadboardManager::SlideIn() {
  if (auto* image = GetComponent<UIImage>()) image->SetEnabled(true);
  constexpr double kSeconds = 0.3;
  const double start = Time::time();
  for (;;) {
    const float t = static_cast<float>(std::min(1.0, (Time::time() - start) / kSeconds));
    // Slows down towards the end: at half the time t = 0.5 gives 0.75, so with the default
    // positions y has gone from -40 to -10.
    const float eased = 1 - (1 - t) * (1 - t);
    transform().localPosition = restPosition + (shownPosition - restPosition) * eased;
    if (t >= 1) break;
    co_await NextFrame();
  }
}

void LeadboardManager::ShowLeadboard() {
  StartCoroutine(SlideIn());
  auto& rows = NetworkManager::leadboardList;
  // Stable, so equal scores keep the order they had in the list.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return CompareByScore(*x, *y) < 0; });
  Debug::Log("leadboard players count - " + std::to_string(rows.size()));
  int shown = 0;
  for (const auto& row : rows) {
    // The player is always there, also on a level not yet scored.
    if (row->score < 1 && !NetworkManager::IsYou(row->userID)) continue;
    if (shown >= kMaxRows) break;
    GameObject* obj = Instantiate(rowTemplate);
    LeadboardObject* icon = obj ? obj->GetComponent<LeadboardObject>() : nullptr;
    if (!icon) {
      Debug::LogError("no leaderboard row template \"" + rowTemplate + "\"");
      if (obj) Destroy(obj);
      return;
    }
    // Places count shown rows only: with 900, 500, a friend's 0 and the player's 0, the friend is
    // skipped and the player gets place 3. It is set before SetupIcon, which copies it into the
    // label.
    row->position = shown + 1;
    icon->PlayerData(row);
    icon->SetupIcon();
    Debug::Log(Format("leadboard player data. Name: {0}, position: {1}, score: {2} ", row->Name.value_or(""),
                      std::to_string(row->position), std::to_string(row->score)));
    playerIconsList.push_back(icon);
    obj->SetParent(gameObject());
    obj->transform().localScale = {1, 1, 1};
    // Cards stand 158 apart from x = -238, so the fifth is at 394.
    obj->transform().localPosition = {-238.0f + 158.0f * shown, -2, 0};
    ++shown;
  }
}

// ---- without a login

void Offlineleadboard::OnEnable() {
  if (!label)
    if (GameObject* g = gameObject()->Find("Slot/Score")) label = g->GetComponent<Text>();
  if (label) label->text = std::to_string(StoredBestScore());
}

void Offlineleadboard::OnDisable() {
  if (label) label->text = "";
}

}  // namespace bg
