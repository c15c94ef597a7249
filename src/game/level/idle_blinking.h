#pragma once
// The idle blinking of pieces while the player thinks: a random piece blinks after a random pause.
// Owned by level_reshuffle.cpp, which counts the timer down; the scene sets the pauses, and tests
// push the timer far out to keep blinks off the pieces they watch.
namespace bg {

struct IdleBlinking {
  float blinkFequancyMin = 0.5f;  // shortest pause between two blinks, seconds
  float blinkFequancyMax = 2.0f;  // longest
  float blinkTimer = 0;           // seconds to the next blink
};

}  // namespace bg
