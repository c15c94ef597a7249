#pragma once
// One piece on the board: its colour and kind, its cell, and everything it does: being dragged
// and swapped, falling, breathing and blinking, turning into a special piece, and being destroyed.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/types.h"

namespace bg {

class BoardContext;
class Square;
class SpriteRenderer;
class Animator;
class GameObject;

struct StripedItem {
  SpritePtr horizontal;
  SpritePtr vertical;
};

class Item;

// A piece's kind. Assigning one wakes the piece's Update, which sleeps while the piece is neither
// dragged nor waiting to turn into the kind it was given from outside (tools, tutorials); a
// board at rest then costs the frame nothing for its pieces' Update.
class ItemKind {
 public:
  explicit ItemKind(Item* owner) : owner_(owner) {}
  ItemKind(const ItemKind&) = delete;
  ItemKind& operator=(const ItemKind& other) {
    if (this == &other) return *this;
    return *this = static_cast<ItemsTypes>(other);
  }
  ItemKind& operator=(ItemsTypes kind);
  operator ItemsTypes() const { return value_; }  // NOLINT: reads as the kind it holds

 private:
  Item* owner_;
  ItemsTypes value_ = ItemsTypes::NONE;
};

class Item : public Component {
 public:
  // ---- pictures (set by the piece template)
  std::vector<SpritePtr> items;
  std::vector<StripedItem> stripedItems;
  std::vector<SpritePtr> packageItems;
  std::vector<SpritePtr> bombItems;
  std::vector<SpritePtr> ingredientItems;
  // Blink frames: blinkFrames[colour][frame - 1] stands for Color<colour+1>_<frame>.
  std::vector<std::vector<SpritePtr>> blinkFrames;
  SpriteRenderer* sprRenderer = nullptr;  // on the piece's own object
  Animator* anim = nullptr;               // on the piece's own object

  // ---- what the piece is and where
  int COLOR = 0;
  ItemKind currentType{this};
  ItemKind nextType{this};    // the kind it turns into, or leaves behind when destroyed
  ItemKind debugType{this};   // a kind set from outside, which the piece turns into
  Ref<BoardContext> context;  // the level this piece plays in, handed to it when it is made
  Ref<Square> square;

  // ---- drag and swap: the touch handling starts and ends a drag, the swap follows it
  bool dragThis = false;
  Vector3 mousePos{};
  Vector3 deltaPos{};
  Vector3 switchDirection{};
  Vector2 moveDirection{};  // the drag that made this piece striped
  // The cell the drag points at, while a swap is being tried.
  const Ref<Square>& neighborSquare() const { return neighborSquare_; }

  // ---- falling
  bool falling = false;
  bool justCreatedItem = false;  // dropped in by the refill under way

  // ---- leaving the board
  bool destroying = false;
  bool animationFinished() const { return animationFinished_; }

  // ---- idle: the entry, the breathing and the blinking
  float animSpeed = 0.1f;  // seconds per blink frame
  bool stopBlink = false;
  bool appeared() const { return appeared_; }

  int color() const { return COLOR; }
  void color(int c) {
    COLOR = c;
    stopBlink = true;
  }
  ItemsTypes NextType() const { return nextType; }
  void NextType(ItemsTypes t) { nextType = t; }
  void SetColor(int col);
  void SetAppeared();
  void SetAnimationDestroyingFinished();
  void ResetDrag();
  // Shows the picture of the piece's present kind and colour.
  void ShowSprite(ItemsTypes kind);

  // ---- lifecycle
  void Start() override;
  void Update() override;
  void FixedUpdate() override;  // steps the breathing
  // The breathing changes only the piece's own scale, which nothing reads before it is drawn.
  long QuietFrames(const QuietSpan& span) override { return inUpdatePass() ? 0 : span.frames; }
  void CatchUp(const QuietSpan& span) override;
  void OnDisable() override;

  // ---- swap
  Vector3 GetMousePosition() const;
  void SwitchDirection(Vector3 delta);
  Routine Switching();

  // ---- special pieces and destruction
  void SetStrippedExtra(Vector3 dir);
  void ChangeType();
  Routine ChangeTypeCor();
  void DestroyItem(bool showScore = false, const std::string& anim_name = "", bool explEffect = false);
  Routine DestroyCor(bool showScore, bool explEffect);
  void DestroyHorizontal();
  void DestroyVertical();
  void DestroyPackage();
  void DestroyColor(int p);
  void CheckChocoBomb(Item* item1, Item* item2);
  void CheckPackageAndStripped(Item* item1, Item* item2);
  void CheckPackageAndPackage(Item* item1, Item* item2);
  void PlayDestroyAnimation(const std::string& trigger);
  void SmoothDestroy();
  Routine SmoothDestroyCor();

  // ---- falling, colours, idle
  void StartFalling();
  Routine FallingCor(Ref<Square> _square, bool animate);
  bool GetNearEmptySquares();
  bool GetNearEmptySquaresLeft();
  void CheckNeedToFall(Square* _square);
  void GenColor(int exceptColor = -1, bool onlyNONEType = false);
  Routine GenRandomSprite();
  Vector3 GetDeltaPositionFromSquare(Square* sq, Vector3 delta) const;
  void StartIdleAnim();
  void AnimIdleStart();
  void StartBlinkAnimation();
  Routine BlinkAnimation(SpritePtr spr1, SpritePtr spr2, SpritePtr spr3);

  // Position of the piece when it rests in a cell: the cell moved 0.2 toward the viewer.
  static Vector3 RestPosition(const Square* sq);

 private:
  bool appeared_ = false;           // its entry animation has ended (SetAppeared)
  bool animationFinished_ = false;  // its destroy animation has ended
  // The swap being tried: the cell pointed at and the piece in it (cleared by ResetDrag).
  Ref<Square> neighborSquare_;
  Ref<Item> switchItem_;
  float xScale_ = 0, yScale_ = 0;  // the breathing's present scale

  // Values the exchange routine keeps while it runs.
  bool backMove = false;
  int matchesHere = 0;
  int matchesInThisItem = 0;
  int matchesInNeithborItem = 0;
  bool thisItemHaveMatch = false;
  int matchesHereOneColor = 0;
  float swapStartTime = 0;
  Vector3 swapStartPos{};
  float swapSpeed = 5;
  float distCovered = 0;
  // Moves both pieces of a swap in a straight line over 1/swapSpeed seconds, one fixed step at a
  // time; the exchange and the slide back are the same motion with other end points.
  Routine Slide(Ref<Item> a, Ref<Item> b, Vector3 fromA, Vector3 toA, Vector3 fromB, Vector3 toB);

  // The fall in progress. A newer fall takes over from an older one, so two never steer the piece.
  unsigned fallSerial_ = 0;
  bool fallActive_ = false;
  Ref<Square> fallTarget_;

  // The breathing instances of the piece, stepped in FixedUpdate rather than as one routine each.
  struct Breath {
    float xScaleDest1, xScaleDest2, speed;
    bool trigger;
  };
  std::vector<Breath> breaths_;
  void Breathe(Breath& b, float deltaTime);
};

// On the pooled explosion effect: forwards the end of its animation to the piece it was lent to.
class ItemAnimEvents : public Component {
 public:
  Ref<Item> item;
  void SetAnimationDestroyingFinished();
};

}  // namespace bg
