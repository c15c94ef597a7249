#pragma once
// Drawing a frame: the sorting layers and the pass that draws a world. The camera and the sprite
// renderer come with it, since what draws sprites needs both.
#include <string>

#include "engine/camera.h"
#include "engine/sprite_renderer.h"

namespace bg {

class Framebuffer;
class World;

// Sorting layers in drawing order; unknown names draw with "Default".
int SortingLayerIndex(const std::string& name);

// Draws the current frame of a world: background, world sprites by layer / order / depth, then
// the screen-space canvases.
void RenderWorld(World& world, Framebuffer& fb);

}  // namespace bg
