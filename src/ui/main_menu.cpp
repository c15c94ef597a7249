#include "ui/main_menu.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/links.h"
#include "platform/player_prefs.h"
#include "platform/pref_keys.h"
#include "progress/sound_base.h"
#include "ui/animation_manager.h"

namespace bg {
namespace {

constexpr int kMenuMusic = 0;  // the grove's tune, which the map goes on with

void Sound(const char* name, int index = 0) {
  if (SoundBase::Instance) SoundBase::Instance->PlayIndex(name, index);
}

bool Shown(const Ref<GameObject>& popup) { return popup && popup->activeSelf(); }

void Hide(const Ref<GameObject>& popup) {
  if (popup) popup->SetActive(false);
}

void Quit(World* world) {
  Debug::Log("the player quits the game");
  world->quitRequested = true;
}

}  // namespace

void MainMenu::Start() {
  const std::pair<Ref<GameObject>*, const char*> named[] = {
      {&Tutorial, "Tutorial"}, {&Settings, "Settings"}, {&Exit, "Exit"}, {&RateMessage, "RateMessage"}};
  for (const auto& [popup, name] : named)
    if (!*popup) *popup = FindPopup("CanvasGlobal", name);
  if (MusicBase::Instance) MusicBase::Instance->PlayLooping(kMenuMusic);

  if (PlayerPrefs::GetInt(PrefKeys::GameRated, 0) != 0) return;
  const int launch = PlayerPrefs::GetInt(PrefKeys::GameLaunch, 0);
  if (!IsRateLaunch(launch)) return;
  // The count skips one, so coming back to the menu within the same start asks no second time.
  PlayerPrefs::SetInt(PrefKeys::GameLaunch, launch + 1);
  PlayerPrefs::Save();
  if (RateMessage) RateMessage->SetActive(true);
}

void MainMenu::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) StartCoroutine(BackKey());
}

// A popup that closes itself on the back key (the settings) does so in its own frame update, which
// may come after this one; the decision waits until every update of the frame has seen the key,
// so one press puts away one thing.
Routine MainMenu::BackKey() {
  co_await WaitForEndOfFrame();
  if (AnimationManager::TakeClosedByEscape()) co_return;
  for (const Ref<GameObject>* popup : {&RateMessage, &Tutorial, &Settings})
    if (Shown(*popup)) {
      Sound("swish", 1);
      Hide(*popup);
      co_return;
    }
  Sound("swish", 1);
  if (Exit) Exit->SetActive(!Exit->activeSelf());
}

void MainMenu::ShowHelp() {
  Sound("click");
  if (Tutorial)
    Tutorial->SetActive(true);
  else
    Debug::LogError("no window \"Tutorial\" under \"CanvasGlobal\" to show");
}

void MainMenu::OnExitYes() {
  Sound("click");
  Quit(gameObject()->world());
}

void MainMenu::OnExitNo() {
  Sound("click");
  Sound("swish", 1);
  Hide(Exit);
}

void MainMenu::OnRateOk() {
  Sound("click");
  PlayerPrefs::SetInt(PrefKeys::GameRated, 1);
  PlayerPrefs::Save();
  Hide(RateMessage);
  Links::OpenURL(rateLink);
}

void MainMenu::OnRateNo() {
  Sound("click");
  Sound("swish", 1);
  Hide(RateMessage);
}

void MainMenuExite::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) Quit(gameObject()->world());
}

}  // namespace bg
