#pragma once
// Keyframe animation. An Animator plays named clips chosen by triggers, flags and integers; clip
// tracks write the object's animation overlay (offset, scale, rotation, tint, sprite) and timed
// events call back into the game. A PositionAnimation moves an object through absolute keys.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/image.h"
#include "engine/math.h"

namespace bg {

template <typename T>
struct Key {
  float time;
  T value;
};

struct AnimClip {
  std::string name;
  float length = 0;  // seconds; the last key's time when 0
  bool loop = false;
  std::vector<Key<Vector3>> offset;
  std::vector<Key<Vector2>> scale;
  std::vector<Key<float>> rotation;
  std::vector<Key<Color>> tint;
  std::vector<Key<SpritePtr>> sprite;  // stepped
  struct Event {
    float time;
    std::string name;  // delivered to the animator's event handler
  };
  std::vector<Event> events;
  float Duration() const;
};
using AnimClipPtr = std::shared_ptr<const AnimClip>;

// Writes a clip one track at a time, the way an animation is described, and hands out finished
// clips that later changes to the builder do not touch:
//   ClipBuilder("show").Scale({{0, {0.7f, 0.7f}}, {0.3f, {1, 1}}}).Event(0.3f, "OnFinished").Build()
class ClipBuilder {
 public:
  explicit ClipBuilder(std::string name = {});

  ClipBuilder& Offset(std::vector<Key<Vector3>> keys);
  ClipBuilder& Scale(std::vector<Key<Vector2>> keys);
  ClipBuilder& Rotation(std::vector<Key<float>> keys);
  ClipBuilder& Tint(std::vector<Key<Color>> keys);
  ClipBuilder& Sprite(std::vector<Key<SpritePtr>> keys);
  // Adds one event after those already given.
  ClipBuilder& Event(float time, std::string name);
  ClipBuilder& Loop(bool loop = true);

  AnimClipPtr Build() const;

 private:
  AnimClip clip_;
};

// Which clip a parameter plays. A trigger plays its clip once; a flag plays its (looping) clip
// while set and nothing else is playing.
struct AnimatorController {
  std::map<std::string, AnimClipPtr> triggers;
  std::map<std::string, AnimClipPtr> flags;
  // integer name -> value -> clip
  std::map<std::string, std::map<int, AnimClipPtr>> integers;
  AnimClipPtr idle;   // looped when nothing else plays (may be null)
  AnimClipPtr entry;  // played once when the animator starts (may be null)
};
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

class Animator : public Component {
 public:
  // Given before the animator starts: an animator with nothing to play sleeps until it is told to
  // play, so a controller swapped in later is looked at only then.
  AnimatorControllerPtr controller;
  float speed = 1;
  // Called for every clip event as it is passed.
  std::function<void(const std::string&)> onEvent;

  void SetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int v);
  int GetInteger(const std::string& name) const;
  void Play(const AnimClipPtr& clip);
  // Stops the current clip and returns the object to its plain look.
  void StopPlayback();
  const AnimClip* current() const { return clip_.get(); }
  float playhead() const { return t_; }
  bool playing() const { return static_cast<bool>(clip_); }

  void Start() override;
  void Update() override;
  long QuietFrames(const QuietSpan& span) override;
  void CatchUp(const QuietSpan& span) override;

 private:
  void Apply();
  void PickIdle();
  AnimClipPtr clip_;
  float duration_ = 0;  // of clip_, which never changes once built
  float t_ = 0;
  bool fromFlag_ = false;
  bool anyFlag_ = false;
  std::map<std::string, bool> bools_;
  std::map<std::string, int> ints_;
};

// Absolute position keys for simple moves (the board sliding in); smooth between keys.
class PositionAnimation : public Component {
 public:
  std::string clipName;
  std::vector<Key<float>> x, y, z;
  struct Event {
    float time;
    std::function<void()> call;
  };
  std::vector<Event> events;
  bool playing = false;
  float time = 0;

  void Play();
  void Update() override;
  long QuietFrames(const QuietSpan& span) override { return playing ? 0 : span.frames; }

 private:
  void Step();
  size_t nextEvent_ = 0;
};

// Smooth interpolation through keys (tangents from the neighbouring keys, flat at the ends).
float EvaluateCurve(const std::vector<Key<float>>& keys, float t);

}  // namespace bg
