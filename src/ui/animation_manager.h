#pragma once
// One per window or banner. What it does when the window opens, when its show animation ends and
// when the back key is pressed depends on the kind of window its object's name tells ("MenuPlay",
// "PreFailed", ..., see popup_kinds.h); its operations are what the window's buttons call.
//
// A window opens by being made visible: it plays its "show" clip (or, for "PreFailed", the banner
// "bannerFailed"), whose event "OnFinished" marks the end of the opening. Closing plays its "hide"
// clip, when it has one, and hides the window at that clip's event "Hidden".
#include <cstdint>
#include <string>

#include "engine/routine.h"
#include "game/types.h"
#include "progress/popup_window.h"
#include "ui/popup_kinds.h"

namespace bg {

class Animator;
class GameObject;
class InitScript;

class AnimationManager : public PopupWindow {
 public:
  // Clip names the window's animator is expected to carry, and the events they send.
  static constexpr const char* kShowClip = "show";
  static constexpr const char* kHideClip = "hide";
  static constexpr const char* kFailedBannerClip = "bannerFailed";

  bool PlayOnEnable = true;  // the opening whoosh
  // "PreFailed": seconds the held banner waits for the player before giving up by itself.
  float giveUpSeconds = 10;

  // ---- the window's life
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // A window that is not counting down the failure offer waits for a press or a key.
  long QuietFrames(const QuietSpan& span) override { return held_ ? 0 : span.frames; }
  void OnFinished();

  // ---- buttons
  void Play();
  void CloseMenu() override;
  void Next();
  // The completion window's Retry: the level just won once more, for a life.
  void Retry();
  void BackToMap();
  void PlayTutorial();
  void BuyGems();
  void BuyLifeShop();
  // A gem pack of the gem shop ("Pack1".."Pack6"): the catalogue's pack is bought from the store.
  void Buy(GameObject* pack);
  // The life shop's refill, at the catalogue's price.
  void BuyLife(GameObject* button);
  void BuyBoost(BoostType boostType, int price, int count) override;
  // The failure offer's continue, at the catalogue's price.
  void BuyFailed(GameObject* button);
  void GoOnFailed() override;
  void GiveUp();
  void WaitForGiveUp();
  // A video for this window's reward (gems, lives or a continue); the window closes.
  void ShowAds();
  // The failure offer's video: the player is asked whether to watch it first.
  void OfferVideoForContinue(InitScript& player);
  void ShowInfo();
  void Info();
  void ShowGameOver();
  void SoundOff(GameObject* Off);
  void MusicOff(GameObject* Off);
  // The rate prompt's button: the store page, and the prompt never comes back.
  void GoRate();
  void PlaySoundButton();
  void SwishSound();
  void TargetCheck(bool check, int n);
  // The online save's choices ("ConflictDataMessage", "NewAccountMessage"): the backend's copy,
  // this device's, a fresh start, or no login after all.
  void LoadServerData();
  void UseCurrentData();
  void ContinueWithCurrentProgress();
  void BeginGameFromStart();
  void CancelFacebookLogin();

  Routine MenuComplete();
  Routine MenuCompleteScoring();
  Routine NextLoading();

  // ---- state, for the window's own labels and for tests
  PopupKind kind() const { return facts_.kind; }
  bool closing() const { return closing_; }
  // "PreFailed": the banner is held, waiting for the player's choice.
  bool held() const { return held_; }
  float giveUpLeft() const { return giveUpLeft_; }

 private:
  Animator* animator() const;
  // This window is the front one of its layer, which the back key is for, and no window of the
  // layer took this frame's press already.
  bool BackKeyIsMine() const;
  void OnAnimationEvent(const std::string& event);
  // Runs the closing steps of this window; `click` for a press of its button.
  void Close(bool click);
  // The closing sound and animation, then hidden.
  void PutAway();
  void Hide();

  PopupFacts facts_;
  bool closing_ = false;
  uint64_t backKeyFrame_ = UINT64_MAX;  // the frame whose back-key press this window took
  Coroutine nextLoading_;
  bool held_ = false;
  float giveUpLeft_ = 0;
};

}  // namespace bg
