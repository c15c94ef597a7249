#pragma once
// Drawing pieces shared by the sprite makers: the colour palette, the piece silhouettes, the
// glossy "sweet" shading, and the sprite cache. Internal to the art layer.
#include <functional>
#include <string>

#include "art/canvas.h"
#include "engine/image.h"

namespace bg::Art::Kit {

struct Palette {
  Color base, light, dark, glow;
};
// The six piece colours: red, orange, yellow, green, blue, purple.
const Palette& PiecePalette(int color);

Color Rgb(uint32_t rgb, float a = 1);

// The silhouette of colour `color` in a frame centred on (cx, cy), where `r` is the half size of
// the square the shape fills. The berry's leafy cap is part of it.
Path PieceShape(int color, float cx, float cy, float r);

struct CandyLook {
  float bevel = 0.085f;    // bevel blur as a fraction of the shape size
  float gloss = 0.8f;      // strength of the top highlight
  float outline = 1.6f;    // dark rim width in pixels (0: none)
  float shadow = 0.5f;     // drop shadow opacity
  float rimLight = 0.35f;  // reflected light along the lower edge
  float sparkle = 0;       // 0..1: the blink glint
};

// A prepared fill: what to paint where. Lighting and gloss are worked out once as layers, so
// variants of one picture (a piece, its blink and its stripes) reuse them.
struct Layer {
  Mask mask;
  Paint paint;
  float opacity = 1;
  Blend blend = Blend::Normal;
};
using Layers = std::vector<Layer>;
void Apply(Canvas& c, const Layers& layers);
// The puffy-surface lighting of the shape in `m` (darkening away from the light, brightening
// towards it), the lower rim light and the highlight.
Layers LightLayers(const Mask& m, float size, float strength, float bevel = 0.085f);
Layers RimLightLayers(const Mask& m, float size, Color light, float strength);
Layers GlossLayers(const Mask& m, float size, float strength);

// Paints a glossy, softly lit sweet filling mask `m` (shadow, dark rim, lit body, highlight).
// `size` is the shape's overall size in pixels; colours come from the palette.
void Candy(Canvas& c, const Mask& m, const Palette& p, float size, const CandyLook& look = {});
// Lighting only: shades whatever is already painted inside `m` as a puffy surface.
void PuffyLight(Canvas& c, const Mask& m, float size, float strength, float bevel = 0.085f);
// The classic sweet highlight: a soft white crescent in the upper part of the shape.
void Gloss(Canvas& c, const Mask& m, float size, float strength);
// A four-pointed twinkle.
void Twinkle(Canvas& c, Vector2 at, float r, float strength, Color tint = Color::white());
// A soft round glow.
void Glow(Canvas& c, Vector2 at, float r, Color col, Blend blend = Blend::Add);

// Candy buttons: a glossy face over a darker lip.
struct Tone {
  Color base, light, dark;
};
Tone GreenTone();
Tone OrangeTone();
Tone BlueTone();
Tone RedTone();
// `lip` is the whole button including its lower edge, `face` the raised top; top and bottom are
// the face's vertical extent.
void ButtonFace(Canvas& c, const Mask& lip, const Mask& face, float top, float bottom, const Tone& t);

// Stroke glyphs for the few figures drawn into pictures ("+5" badges).
Path GlyphFive(Vector2 centre, float height, float stroke);
Path GlyphPlus(Vector2 centre, float half, float stroke);

// Sprites are cached by key and built on first use.
SpritePtr Cached(const std::string& key, const std::function<SpritePtr()>& make);
// World sprites share one scale (see sprites.h).
SpritePtr Finish(const std::string& name, const Canvas& c, Vector2 pivot = {0.5f, 0.5f});
SpritePtr Finish(const std::string& name, Image img, Vector2 pivot = {0.5f, 0.5f});
SpritePtr FinishSliced(const std::string& name, const Canvas& c, int left, int top, int right, int bottom);

// A tiny built-in pixel font for labels on the contact sheet (A-Z, 0-9, a few marks).
void Label(Image& img, int x, int y, const std::string& text, Rgba8 colour, int scale = 1);
int LabelWidth(const std::string& text, int scale = 1);

}  // namespace bg::Art::Kit
