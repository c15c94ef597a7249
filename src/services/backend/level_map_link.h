#pragma once
// What the online save asks of the level map: how far the player has come on it, and showing it
// afresh after the stored progress changed under it.
namespace bg::LevelMapLink {

// The highest level open on the map (at least 1).
int LastestReachedLevel();
// The map shows the stored progress again.
void Reset();

}  // namespace bg::LevelMapLink
