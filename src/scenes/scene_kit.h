#pragma once
// What every scene starts from: its camera, an interface layer, and the sound and music players,
// which outlive the scene that made them first.
#include "art/sprites.h"
#include "engine/math.h"

namespace bg {
class Camera;
class GameObject;
}  // namespace bg

namespace bg::SceneKit {

Camera* MakeCamera(float orthographicSize);
// A canvas drawn in `order` among the others (screen pixels, or world units with `worldSpace`).
GameObject* MakeCanvas(const char* name, int order, bool worldSpace = false);
// A full-screen picture on a canvas of its own, behind everything: the scene's backdrop.
GameObject* MakeBackdrop(SpritePtr picture);
// The sound and music players as objects of their own: the first scene that makes them keeps
// them for the rest of the game, the copies later scenes make go at once.
void MakeAudioPlayers();
// The advertising manager with the ad settings' start-up and the rewarded video it keeps loaded:
// the first scene that makes it keeps it, the copies later scenes make go at once.
void MakeAdvertising();

}  // namespace bg::SceneKit
