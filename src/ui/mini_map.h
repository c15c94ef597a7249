#pragma once
// The mini-map: the window that lists the ten levels of one group with their stars, locks and
// goals. It lives beside its window rather than on it, so it is there before the window first
// opens (a hidden window's components have not woken yet).
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace bg {

class GameObject;
class IMapProgressManager;
class LevelButton;
class Text;

class MiniMap : public Component {
 public:
  static MiniMap* Instance;
  static int LaspOpenNumber;  // the group shown last

  Ref<GameObject> popup;  // the "MiniMap" window of "CanvasGlobal"
  std::vector<Ref<LevelButton>> LevelButtons;
  Ref<Text> Number;

  void Awake() override;
  void OnDestroy() override;

  // Opens the window on group `group` (levels 10 * group + 1 to 10 * group + 10).
  void ShowMiniMap(int group);
  void CloseMiniMap();
  bool shown() const;

 private:
  std::shared_ptr<IMapProgressManager> progress_;
};

}  // namespace bg
