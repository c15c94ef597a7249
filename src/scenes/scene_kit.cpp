/*
 * Assembles the objects scenes share by creating each with NewGameObject and attaching its
 * components. The backdrop builds on the canvas helper, while sound and advertising get objects
 * apart from any canvas. Nothing here checks for an earlier copy, so each call builds a full set.
 */
#include "scenes/scene_kit.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "progress/sound_base.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "services/ads/admob_reward_video.h"
#include "services/ads/admob_wrapper.h"
#include "services/ads/manager_advertising.h"

namespace bg::SceneKit {

Camera* MakeCamera(float orthographicSize) {
  GameObject* cam = NewGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0, 0, -10};
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = orthographicSize;
  return camera;
}

GameObject* MakeCanvas(const char* name, int order, bool worldSpace) {
  GameObject* g = NewGameObject(name);
  auto* c = g->AddComponent<Canvas>();
  c->sortingOrder = order;
  c->worldSpace = worldSpace;
  return g;
}

// A world must be current before this call, because the picture takes its width and height from it
// in pixels.
GameObject* MakeBackdrop(SpritePtr picture) {
  const World* w = World::Current();
  // At -100 the layer sorts below a canvas of order 0.
  GameObject* layer = MakeCanvas("Background", -100);
  UIImage* image = UiKit::Image(layer, "Image", std::move(picture), {0, 0},
                                {static_cast<float>(w->screenWidth), static_cast<float>(w->screenHeight)});
  image->raycastTarget = false;
  return layer;
}

void MakeAudioPlayers() {
  auto* sounds = NewGameObject("SoundBase")->AddComponent<SoundBase>();
  auto* music = NewGameObject("MusicBase")->AddComponent<MusicBase>();
  // Both players must exist first, as their pointers are passed on to be filled.
  Scenes::RegisterSounds(sounds, music);
}

void MakeAdvertising() {
  GameObject* g = NewGameObject("ManagerAdvertising");
  g->AddComponent<AdMobWrapper::AdMobPreload>();
  g->AddComponent<ManagerAdvertising>();
  g->AddComponent<AdMobWrapper::AdMobRewardVideo>();
}

}  // namespace bg::SceneKit
