#pragma once
// The star bar of the level screen: a picture filled from the left as the score grows, with three
// star markers along it at the one-, two- and three-star scores.
#include <vector>

#include "engine/object.h"
#include "game/level/star_bar.h"

namespace bg {

class GameObject;
class UIImage;

class ProgressBarScript : public StarBar {
 public:
  static ProgressBarScript* Instance;

  Ref<UIImage> slider;
  float maxWidth = 1;
  std::vector<Ref<GameObject>> stars;  // markers 0..2; each one's first child is its lit star

  void UpdateDisplay(float x) override;
  void AddValue(float x);
  void ResetBar();
  // True once the fill has reached maxWidth; the bar then starts again from empty.
  bool IsFull();
  float fill() const;

  // Where a marker for `threshold` sits along a bar of `width` centred on 0, the three-star score
  // being the bar's end. Whole-number percent, so markers land on the same pixels every run.
  static float MarkerX(int threshold, int star3, float width);

  void OnEnable() override;
  void OnDestroy() override;

 private:
  void SetFill(float f);
  Routine PlaceStars();
};

}  // namespace bg
