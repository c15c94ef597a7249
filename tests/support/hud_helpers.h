#pragma once
// Finding interface objects by name and pressing buttons the way a player's finger does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/common/game_session.h"
#include "engine/audio_clip.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "progress/sound_base.h"

namespace bg::testing {

// The first object named `name` under `root` (depth first), shown or hidden.
inline GameObject* FindDescendant(GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  for (GameObject* ch : root->children()) {
    if (ch->destroyed()) continue;
    if (ch->name == name) return ch;
    if (GameObject* g = FindDescendant(ch, name)) return g;
  }
  return nullptr;
}

// An object under one of the scene's canvases, by name.
inline GameObject* FindUI(World& w, const std::string& canvas, const std::string& name) {
  return FindDescendant(w.Find(canvas), name);
}

// The live objects named `name` directly under the scene object `layer` (a canvas).
inline std::vector<GameObject*> ChildrenNamed(World& w, const std::string& layer, const std::string& name) {
  std::vector<GameObject*> out;
  if (GameObject* l = w.Find(layer))
    for (GameObject* g : l->children())
      if (!g->destroyed() && g->name == name) out.push_back(g);
  return out;
}

inline std::string TextOf(GameObject* g) {
  if (!g) return "<missing>";
  auto* t = g->GetComponent<Text>();
  return t ? t->text : "<no text>";
}

// Presses and releases on the centre of a shown interface element, as a touch would.
inline bool TapUI(HeadlessGame& game, GameObject* g) {
  UIRect r;
  if (!g || !ComputeUIRect(game.world(), g, r)) return false;
  const float x = (r.x0 + r.x1) / 2, yDown = (r.y0 + r.y1) / 2;
  const Vector2 screen{x, static_cast<float>(game.world().screenHeight) - yDown};
  game.world().input.Press(screen);
  game.RunFrame();
  game.world().input.Release(screen);
  game.RunFrame();
  return true;
}

// Gives the sound player one silent clip per name, so a test hears exactly the names it expects
// whatever the shipped clips are called.
inline void NameSounds(const std::vector<std::string>& names, int variants = 1) {
  ASSERT_NE(SoundBase::Instance, nullptr);
  for (const auto& n : names) {
    auto& list = SoundBase::Instance->clips[n];
    list.clear();
    for (int i = 0; i < variants; ++i)
      list.push_back(
          std::make_shared<AudioClip>(variants == 1 ? n : n + std::to_string(i + 1), std::vector<int16_t>{0}));
  }
}

}  // namespace bg::testing
