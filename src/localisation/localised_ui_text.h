#pragma once
// Labels whose typed text is a key into the string table, and the title logo chosen by language.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/font.h"
#include "localisation/languages.h"

namespace bg {

class Text;
class GameObject;

struct AdditionalSettingForUIText {  // one per language that needs its own font
  Languages Language = Languages::Undefined;
  std::shared_ptr<Font> FontFile;  // may be empty
};

class LocalisedUIText : public Component {
 public:
  Text* CurrentText = nullptr;
  std::vector<bg::AdditionalSettingForUIText> AdditionalSettingForUIText;

  void Start() override;
  void LocaliseString();
  void ApplyAdditionalStringSetting();
};

class LocalisedLogo : public Component {
 public:
  Ref<GameObject> TitleENG;
  Ref<GameObject> TitleRU;
  void Start() override;
};

}  // namespace bg
