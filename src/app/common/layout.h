#pragma once
// Where every text, picture and button of a screen lands on the frame, and which texts run into
// something that is not their own background or out of the frame: what keeps each screen legible
// in every language.
#include <string>
#include <vector>

#include "engine/ui_rect.h"

namespace bg {

class GameObject;
class HeadlessGame;
class World;

struct LayoutElement {
  enum class Kind { Text, Picture, Button };
  Kind kind = Kind::Picture;
  std::string path;    // from its root, as a scenario's `click` names it
  std::string text;    // what a text shows
  UIRect rect{};       // its box
  UIRect ink{};        // a text's drawn glyphs, outline included; the box for the others
  int order = 0;       // drawing order: a higher one is drawn over a lower one
  bool world = false;  // stands in the world (the map's stones, score numbers), under the screen's canvases
  const GameObject* object = nullptr;
};

const char* ToString(LayoutElement::Kind kind);

// The interface elements drawn on the current frame, in drawing order: the screen's canvases and
// the world's own interface between them (the map's stones, signs and labels, floating score
// numbers; not the board's cells and pieces, passing effects or backdrops). Fully transparent
// ones, empty texts and world elements wholly off the frame are left out.
std::vector<LayoutElement> CollectLayout(World& world);

struct LayoutProblem {
  std::string text;   // the text's path
  std::string other;  // what it runs into; empty when it leaves the frame
  std::string what;
};

// A text whose glyphs overlap another element that is not its background (an element it lies
// on: one it is inside of in the tree, or a picture drawn under it that holds all its glyphs), or that
// leaves the frame. A world text is held to the world alone: the map scrolls past the frame's edge
// and under the screen's bars and buttons. A world element under a screen picture that holds the
// text is covered by it there. Elements under a shade that covers the frame (the veil behind a window) are
// out of sight and left out, except a button there under a text the window shows outside its
// panel (a strip under the window over the screen's own buttons).
std::vector<LayoutProblem> FindLayoutProblems(const std::vector<LayoutElement>& elements, int width, int height);

// The screens and windows the layout can be taken of, by name.
const std::vector<std::string>& LayoutScreens();
// Brings a fresh game to the screen `name` and lets its windows finish opening. False, with the
// reason, when it cannot be reached.
bool OpenLayoutScreen(HeadlessGame& game, const std::string& name, std::string& error);

}  // namespace bg
