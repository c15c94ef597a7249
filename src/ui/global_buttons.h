#pragma once
// The map's lives and gems counters, which open their shops in "CanvasGlobal".
namespace bg {

// Plays the click and opens "GemsShop", while gems are sold.
void OpenGemsShop();
// Plays the click and opens "LiveShop", while the player has fewer lives than the cap.
void OpenLifeShop();

}  // namespace bg
