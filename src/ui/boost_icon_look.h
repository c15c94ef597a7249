#pragma once
// How a boost button looks beyond what its BoostIcon shows: the count's badge only while there is
// a count or a check mark to show, a grey picture while locked, and a pulse while armed.
#include "engine/component.h"
#include "engine/object.h"

namespace bg {

class BoostIcon;
class GameObject;

class BoostIconLook : public Component {
 public:
  Ref<BoostIcon> icon;
  Ref<GameObject> badge;  // "Indicator/Image"

  void Update() override;
  long QuietFrames(const QuietSpan& span) override;
  void CatchUp(const QuietSpan& span) override;
};

}  // namespace bg
