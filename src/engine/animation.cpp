/*
 * Plays keyframed clips on an object and moves objects along position curves. An Animator advances
 * a playhead each frame, calls the events it passes, and samples the clip's tracks into the
 * object's overlay; with no clip it looks for a set flag or the idle clip, and goes to sleep if
 * there is nothing to find. Event handlers may start or stop clips, so the playing clip is checked
 * again after they are called. PositionAnimation is separate: it writes the local position
 * directly and runs once to its last key or event.
 */
#include "engine/animation.h"

#include <algorithm>
#include <utility>

#include "engine/game_object.h"
#include "engine/time.h"

namespace bg {
namespace {

// Left without a general body, so a track type needs its own version below before it can be
// blended. Sprites have none and are stepped in Apply.
template <typename T>
T Lerp(const T& a, const T& b, float f);
template <>
float Lerp(const float& a, const float& b, float f) {
  return a + (b - a) * f;
}
template <>
Vector2 Lerp(const Vector2& a, const Vector2& b, float f) {
  return a + (b - a) * f;
}
template <>
Vector3 Lerp(const Vector3& a, const Vector3& b, float f) {
  return a + (b - a) * f;
}
template <>
Color Lerp(const Color& a, const Color& b, float f) {
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// Keys must be in rising time order. Outside the keys the first or last value holds; an empty
// track returns false and leaves out untouched.
template <typename T>
bool Sample(const std::vector<Key<T>>& keys, float t, T& out) {
  if (keys.empty()) return false;
  if (t <= keys.front().time) {
    out = keys.front().value;
    return true;
  }
  for (size_t i = 1; i < keys.size(); ++i)
    if (t < keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
      // A quarter of the way gives 0.0625 * 2.5, about 0.156, so motion starts slowly.
      f = f * f * (3 - 2 * f);  // ease in and out between keys
      out = Lerp(keys[i - 1].value, keys[i].value, f);
      return true;
    }
  out = keys.back().value;
  return true;
}

template <typename T>
float LastKey(const std::vector<Key<T>>& k) {
  return k.empty() ? 0 : k.back().time;
}

}  // namespace

// A set length wins even over later keys. Without one, a last key at 0.3 and an event at 0.5 give
// 0.5.
float AnimClip::Duration() const {
  if (length > 0) return length;
  float d = std::max({LastKey(offset), LastKey(scale), LastKey(rotation), LastKey(tint), LastKey(sprite)});
  for (auto& e : events) d = std::max(d, e.time);
  return d;
}

ClipBuilder::ClipBuilder(std::string name) { clip_.name = std::move(name); }

ClipBuilder& ClipBuilder::Offset(std::vector<Key<Vector3>> keys) {
  clip_.offset = std::move(keys);
  return *this;
}

ClipBuilder& ClipBuilder::Scale(std::vector<Key<Vector2>> keys) {
  clip_.scale = std::move(keys);
  return *this;
}

ClipBuilder& ClipBuilder::Rotation(std::vector<Key<float>> keys) {
  clip_.rotation = std::move(keys);
  return *this;
}

ClipBuilder& ClipBuilder::Tint(std::vector<Key<Color>> keys) {
  clip_.tint = std::move(keys);
  return *this;
}

ClipBuilder& ClipBuilder::Sprite(std::vector<Key<SpritePtr>> keys) {
  clip_.sprite = std::move(keys);
  return *this;
}

ClipBuilder& ClipBuilder::Event(float time, std::string name) {
  clip_.events.push_back({time, std::move(name)});
  return *this;
}

ClipBuilder& ClipBuilder::Loop(bool loop) {
  clip_.loop = loop;
  return *this;
}

AnimClipPtr ClipBuilder::Build() const { return std::make_shared<const AnimClip>(clip_); }

// Restarts from 0 even if the same clip is already playing. It clears fromFlag_, so callers that
// play a flag or idle clip set it again afterwards.
void Animator::Play(const AnimClipPtr& clip) {
  SetWantsUpdate(true);
  clip_ = clip;
  duration_ = clip_ ? clip_->Duration() : 0;
  t_ = 0;
  fromFlag_ = false;
  if (clip_) {
    // Events at time 0 fire at once.
    for (auto& e : clip_->events)
      if (e.time <= 0 && onEvent) onEvent(e.name);
    if (!clip_) return;  // an event may have stopped the clip
    Apply();
  }
}

void Animator::SetTrigger(const std::string& name) {
  if (!controller) return;
  auto it = controller->triggers.find(name);
  if (it != controller->triggers.end()) Play(it->second);
}

void Animator::SetBool(const std::string& name, bool v) {
  bools_[name] = v;
  anyFlag_ = false;
  // Recounted over all flags, since clearing one may leave another set.
  for (auto& [n, on] : bools_) anyFlag_ = anyFlag_ || on;
  if (anyFlag_) SetWantsUpdate(true);
  if (!controller) return;
  auto it = controller->flags.find(name);
  if (it == controller->flags.end()) return;
  // A flag may replace an idle or flag clip but not a triggered one; in that case PickIdle finds
  // the flag once the triggered clip has ended.
  if (v && (!clip_ || fromFlag_)) {
    Play(it->second);
    fromFlag_ = true;
  } else if (!v && fromFlag_ && clip_ == it->second) {
    StopPlayback();
  }
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetInteger(const std::string& name, int v) {
  ints_[name] = v;
  if (!controller) return;
  auto it = controller->integers.find(name);
  if (it == controller->integers.end()) return;
  auto c = it->second.find(v);
  if (c != it->second.end()) Play(c->second);
}

int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

void Animator::StopPlayback() {
  clip_.reset();
  t_ = 0;
  fromFlag_ = false;
  AnimOverlay& o = gameObject()->anim;
  o.offset = {};
  o.scale = {1, 1};
  o.rotation = 0;
  o.tint = Color::white();
  o.sprite.reset();
}

// Flags are tried in name order, so with several set the first by name wins; idle comes last.
void Animator::PickIdle() {
  if (!controller) return;
  for (auto& [name, clip] : controller->flags)
    if (GetBool(name)) {
      Play(clip);
      fromFlag_ = true;
      return;
    }
  if (controller->idle) {
    Play(controller->idle);
    fromFlag_ = true;
  }
}

// Tracks the clip lacks leave their overlay fields as they were, so an earlier clip's value can
// remain.
void Animator::Apply() {
  AnimOverlay& o = gameObject()->anim;
  Sample(clip_->offset, t_, o.offset);
  Sample(clip_->scale, t_, o.scale);
  Sample(clip_->rotation, t_, o.rotation);
  Sample(clip_->tint, t_, o.tint);
  if (!clip_->sprite.empty()) {
    SpritePtr s = clip_->sprite.front().value;
    for (auto& k : clip_->sprite)
      if (k.time <= t_) s = k.value;
    o.sprite = s;
  }
}

void Animator::Update() {
  if (!clip_) {
    // Nothing to play until a clip or a flag is given, which wakes the animator again.
    if (!controller || (!controller->idle && !anyFlag_)) {
      SetWantsUpdate(false);
      return;
    }
    PickIdle();
    if (!clip_) return;
  }
  // Holds the clip alive while handlers run, even if one of them replaces clip_.
  AnimClipPtr playing = clip_;
  const float before = t_;
  t_ += Time::deltaTime() * speed;
  const float dur = duration_;
  // The start is excluded and the end included, so an event at 0.3 fires in the step from 0.28 to
  // 0.3 and not again in the next.
  for (auto& e : playing->events)
    if (e.time > before && e.time <= t_ && onEvent) {
      onEvent(e.name);
      if (clip_ != playing) return;  // the handler started another clip or stopped this one
    }
  if (t_ >= dur) {
    if (playing->loop && dur > 0) {
      t_ = std::fmod(t_, dur);
    } else {
      t_ = dur;
      // The final pose is written before the clip is dropped, because Apply reads clip_. Unlike
      // StopPlayback, this leaves the pose on the object.
      Apply();
      clip_.reset();
      fromFlag_ = false;
      return;
    }
  }
  Apply();
}

long Animator::QuietFrames(const QuietSpan& span) {
  // A clip to pick, an event to call or the end of a clip is work for the frame it falls in.
  if (!clip_) return 0;
  const float step = static_cast<float>(span.deltaTime) * speed;
  const bool events = onEvent && !clip_->events.empty();
  float t = t_;
  // Steps frame by frame as Update does, so rounding builds up alike. From 0.9 of a one-second
  // single clip with steps of 0.04, the third frame reaches the end, so 2 is returned.
  for (long k = 0; k < span.frames; ++k) {
    const float before = t;
    t += step;
    if (events)
      for (auto& e : clip_->events)
        if (e.time > before && e.time <= t) return k;
    if (t >= duration_) {
      if (!clip_->loop || duration_ <= 0) return k;
      t = std::fmod(t, duration_);
    }
  }
  return span.frames;
}

// The playhead moved as the frames would move it; what it shows is a function of it alone.
void Animator::CatchUp(const QuietSpan& span) {
  const float step = static_cast<float>(span.deltaTime) * speed;
  for (long k = 0; k < span.frames; ++k) {
    t_ += step;
    // Only a looping clip should get here, as QuietFrames stops short of a single clip's end.
    if (t_ >= duration_) t_ = std::fmod(t_, duration_);
  }
  Apply();
}

void Animator::Start() {
  if (controller && controller->entry && !clip_) Play(controller->entry);
}

// ---- PositionAnimation

float EvaluateCurve(const std::vector<Key<float>>& k, float t) {
  if (k.empty()) return 0;
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  size_t i = 1;
  while (i < k.size() && k[i].time < t) ++i;
  const auto& a = k[i - 1];
  const auto& b = k[i];
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  // The slope at a key is taken across its two neighbours: values 0, 10, 20 at times 0, 1, 2 give
  // 10 per second in the middle.
  auto slope = [&](size_t j) {
    if (j == 0 || j + 1 >= k.size()) return 0.0f;
    const float dt = k[j + 1].time - k[j - 1].time;
    return dt > 0 ? (k[j + 1].value - k[j - 1].value) / dt : 0.0f;
  };
  const float m0 = slope(i - 1) * span, m1 = slope(i) * span;
  const float s = (t - a.time) / span, s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
}

void PositionAnimation::Play() {
  playing = true;
  time = 0;
  nextEvent_ = 0;
  // Step walks the events with one forward index, so they must be in time order; events at equal
  // times keep the order they were added.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
  Step();
}

void PositionAnimation::Update() {
  if (!playing) return;
  time += Time::deltaTime();
  Step();
}

void PositionAnimation::Step() {
  Vector3& p = transform().localPosition;
  if (!x.empty()) p.x = EvaluateCurve(x, time);
  if (!y.empty()) p.y = EvaluateCurve(y, time);
  if (!z.empty()) p.z = EvaluateCurve(z, time);
  while (nextEvent_ < events.size() && events[nextEvent_].time <= time + 1e-6f) {
    // The index moves on and the call is copied first, so a handler may restart the animation or
    // change the events.
    auto call = events[nextEvent_++].call;
    if (call) call();
    if (!playing) return;
  }
  float end = 0;
  for (auto* keys : {&x, &y, &z})
    if (!keys->empty()) end = std::max(end, keys->back().time);
  for (auto& e : events) end = std::max(end, e.time);
  if (time >= end) playing = false;
}

}  // namespace bg
