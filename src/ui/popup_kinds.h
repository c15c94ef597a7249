#pragma once
// What a window or banner is, told by its object's name once when its AnimationManager wakes.
// Every name the game knows has one row in the table of popup_kinds.cpp: its kind and the facts
// that its manager acts on. A name that is not there is an Other, to which nothing special happens.
#include <cstdint>
#include <string_view>

namespace bg {

enum class PopupKind {
  Other,
  MenuPlay,
  PrePlay,
  MenuPause,
  Settings,
  GemsShop,
  LiveShop,
  BoostShop,
  BoostInfo,
  Tutorial,
  Reward,
  PreFailed,
  MenuFailed,
  MenuComplete,
  GameComplete,
  MiniMap,
  Loading,
  ConflictDataMessage,
  NewAccountMessage,
  FacebookInfoMessage,
  SocialLogin,
  MenuGameOver,
  MenuPreGameOver,
  Rate,
  PurchaseConfirm,
  NoVideo,
  LoginRefused,
  PreCompleteBanner,
  CompleteLabel,
  NoMoreMatches,
  GratzWord,
};

struct PopupFacts {
  PopupKind kind = PopupKind::Other;
  bool closedByBackKey = false;  // a press of the back key closes it
  bool hidesAtEnd = false;       // a banner that hides itself when its animation ends
};

// The facts of the popup with this object name. The praise words are numbered ("gratzWord3"):
// a name that holds "gratzWord" anywhere is one of them.
PopupFacts PopupFactsOf(std::string_view objectName);

}  // namespace bg
