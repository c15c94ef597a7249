#pragma once
// The pause button of the level screen.
namespace bg {

// Plays the click and, while the level is in play, opens "MenuPause" of "CanvasGlobal".
void PauseGame();

}  // namespace bg
