/*
 * Turns the online copy and the device's copy of the player's progress into five lines of numbers.
 * Refresh, run on every enable, reads both copies once, then fills two lines with what they hold
 * now and three with what each choice would leave. Each line is counted by Numbers, so the five
 * can be compared with one another.
 */
#include "ui/conflict_question.h"

#include <algorithm>

#include "engine/text.h"
#include "localisation/localisation.h"
#include "services/backend/game_data_manager.h"

namespace bg {
namespace {

using GameBackend::UserProgress;
using GameBackend::UserSave;

constexpr int kFreshStartGems = 5;

// The localised line with the four numbers in its {0} to {3}.
std::string Line(const char* key, const CopyNumbers& n) {
  std::string text = Localisation::GetString(key);
  const int values[] = {n.levels, n.stars, n.gems, n.boosts};
  for (int i = 0; i < 4; ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    // The search resumes at the inserted number, not past it; that ends because digits never
    // contain a mark.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
      text.replace(at, mark.size(), std::to_string(values[i]));
  }
  return text;
}

void Show(const Ref<Text>& label, const char* key, const CopyNumbers& n) {
  if (label) label->text = Line(key, n);
}

}  // namespace

CopyNumbers ConflictQuestion::Numbers(const UserProgress& progress, const UserSave& save) {
  CopyNumbers n;
  n.levels = static_cast<int>(progress.levels.size());
  // Stars outside 0 to 3 are clamped, so a stored 5 adds 3.
  for (const auto& level : progress.levels) n.stars += std::clamp(level.stars, 0, 3);
  n.gems = std::max(0, save.gemsCount);
  // Every save field except the gems counts as boosts, and a negative one adds nothing: 3, -1 and
  // 2 make 5.
  for (const auto& f : GameBackend::kUserSaveFields)
    if (f.name != "gemsCount") n.boosts += std::max(0, save.*f.field);
  return n;
}

CopyNumbers ConflictQuestion::AfterServer(const UserProgress& online, const UserSave& onlineSave) {
  return Numbers(online, onlineSave);
}

CopyNumbers ConflictQuestion::AfterDevice(const UserProgress& online, const UserProgress& device,
                                          const UserSave& deviceSave) {
  // Levels come from both copies, but gems and boosts from the device alone: 50 gems online and 20
  // here give 20.
  return Numbers(GameBackend::MergeProgress(online, device), deviceSave);
}

CopyNumbers ConflictQuestion::AfterStartOver(const UserProgress& online) {
  UserSave fresh;
  fresh.gemsCount = kFreshStartGems;
  return Numbers(online, fresh);
}

void ConflictQuestion::OnEnable() { Refresh(); }

void ConflictQuestion::Refresh() {
  // Without an online copy an empty one stands in.
  const UserProgress online = GameDataManager::onlineProgress.value_or(UserProgress{});
  const UserSave onlineSave = GameDataManager::onlineSave.value_or(UserSave{});
  const UserProgress device = GameDataManager::CreatUserProgressObject();
  const UserSave deviceSave = GameDataManager::CreateUserSaveObject();
  Show(onlineCopy, "ConflictOnlineCopy", Numbers(online, onlineSave));
  Show(deviceCopy, "ConflictDeviceCopy", Numbers(device, deviceSave));
  Show(afterServer, "ConflictAfterChoice", AfterServer(online, onlineSave));
  Show(afterDevice, "ConflictAfterChoice", AfterDevice(online, device, deviceSave));
  Show(afterStartOver, "ConflictAfterChoice", AfterStartOver(online));
}

}  // namespace bg
