#pragma once
// The help book ("Tutorial" under "CanvasGlobal"): pictures of the game's rules, paged with two
// buttons, each with a line of text under it. It opens on its first page.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/object.h"

namespace bg {

class Text;
class UIImage;

class Tutorial : public Component {
 public:
  std::vector<SpritePtr> sprites;  // the pages
  std::vector<std::string> texts;  // string table key of each page's text
  Ref<UIImage> image;              // where the page is shown
  Ref<Text> text;                  // the page's text
  Ref<Text> pageNumber;            // "3 / 11"
  int i = 0;                       // the page shown

  void OnEnable() override;
  void Next();
  void Back();
  // Shows page i in `image`, at the page's own size.
  void SetImage();
};

}  // namespace bg
