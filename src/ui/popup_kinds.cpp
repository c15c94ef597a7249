#include "ui/popup_kinds.h"

namespace bg {
namespace {

// Each flag is a bit of its own, so a row can combine them: the "gratzWord" row holds 2 | 4 = 6.
// The field has eight bits, so 128 is the highest flag that fits.
enum Flag : uint8_t { kNone = 0, kBackKey = 1, kHidesAtEnd = 2, kNameInside = 4 };

struct Row {
  const char* name;
  PopupKind kind;
  uint8_t flags;
};

constexpr Row kPopups[] = {
    {"MenuPlay", PopupKind::MenuPlay, kBackKey},
    {"PrePlay", PopupKind::PrePlay, kNone},
    {"MenuPause", PopupKind::MenuPause, kNone},
    {"Settings", PopupKind::Settings, kBackKey},
    {"GemsShop", PopupKind::GemsShop, kBackKey},
    {"LiveShop", PopupKind::LiveShop, kBackKey},
    {"BoostShop", PopupKind::BoostShop, kBackKey},
    {"BoostInfo", PopupKind::BoostInfo, kBackKey},
    {"Tutorial", PopupKind::Tutorial, kNone},
    {"Reward", PopupKind::Reward, kBackKey},
    {"PreFailed", PopupKind::PreFailed, kNone},
    {"MenuFailed", PopupKind::MenuFailed, kNone},
    {"MenuComplete", PopupKind::MenuComplete, kNone},
    {"GameComplete", PopupKind::GameComplete, kNone},
    {"MiniMap", PopupKind::MiniMap, kBackKey},
    {"Loading", PopupKind::Loading, kNone},
    {"ConflictDataMessage", PopupKind::ConflictDataMessage, kNone},
    {"NewAccountMessage", PopupKind::NewAccountMessage, kNone},
    {"FacebookInfoMessage", PopupKind::FacebookInfoMessage, kBackKey},
    {"SocialLogin", PopupKind::SocialLogin, kBackKey},
    {"MenuGameOver", PopupKind::MenuGameOver, kNone},
    {"MenuPreGameOver", PopupKind::MenuPreGameOver, kNone},
    {"Rate", PopupKind::Rate, kNone},
    // The test store's question: the back key says no, as a platform store's dialog takes it.
    {"PurchaseConfirm", PopupKind::PurchaseConfirm, kBackKey},
    // A video button pressed with no video to show says so over the window it is on.
    {"NoVideo", PopupKind::NoVideo, kBackKey},
    // Why the player was logged out: the backend no longer takes the login.
    {"LoginRefused", PopupKind::LoginRefused, kBackKey},
    {"PreCompleteBanner", PopupKind::PreCompleteBanner, kNone},
    {"CompleteLabel", PopupKind::CompleteLabel, kHidesAtEnd},
    {"NoMoreMatches", PopupKind::NoMoreMatches, kHidesAtEnd},
    {"gratzWord", PopupKind::GratzWord, kHidesAtEnd | kNameInside},
};

bool Matches(const Row& row, std::string_view name) {
  // Names must match exactly, case included, unless the row has kNameInside: "gratzWord2" finds
  // its row, while "Settings2" finds none.
  return (row.flags & kNameInside) ? name.find(row.name) != std::string_view::npos : name == row.name;
}

}  // namespace

PopupFacts PopupFactsOf(std::string_view objectName) {
  for (const Row& row : kPopups)
    if (Matches(row, objectName)) return {row.kind, (row.flags & kBackKey) != 0, (row.flags & kHidesAtEnd) != 0};
  // An unlisted name is no error; the caller gets a default PopupFacts.
  return {};
}

}  // namespace bg
