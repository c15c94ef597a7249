#pragma once
// Small pictures drawn into an existing canvas by several sprite makers (icons, boosts, goals, the
// boost effects and the help pages). Internal to the art layer.
#include "art/canvas.h"
#include "engine/image.h"

namespace bg::Art::Kit {

// A sprite's picture scaled by `scale` and centred on `centre`.
void DrawSprite(Canvas& c, const SpritePtr& s, Vector2 centre, float scale);
void DrawClock(Canvas& c, Vector2 at, float r);
// `s` is the lock body's width.
void DrawPadlock(Canvas& c, Vector2 at, float s);
void DrawStar(Canvas& c, Vector2 at, float r);
// A round black bomb of radius `r` with its fuse and spark.
void DrawBomb(Canvas& c, Vector2 at, float r);
// A white glove pointing up; `s` is its height.
void DrawHand(Canvas& c, Vector2 at, float s);
// A magic wand from `from` to its rainbow star at `to`.
void DrawWand(Canvas& c, Vector2 from, Vector2 to, float thick);

}  // namespace bg::Art::Kit
