#pragma once
// Colour arithmetic for the art: mixing, lightening and darkening, and colours by hue.
#include "engine/math.h"

namespace bg::Art {

Color Lerp(Color a, Color b, float t);
Color WithAlpha(Color c, float a);
Color Lighten(Color c, float k);                    // towards white by k
Color Darken(Color c, float k);                     // towards black by k
Color Hsv(float h, float s, float v, float a = 1);  // h in turns (0..1)

}  // namespace bg::Art
