/*
 * Puts off making a sprite's picture until image() first asks, when Resolve copies everything but
 * the name from the made sprite.
 */
#include "engine/image.h"

namespace bg {

SpritePtr Sprite::Lazy(std::string name, std::function<SpritePtr()> make) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->lazy_ = std::make_shared<LazyState>();
  s->lazy_->make = std::move(make);
  return s;
}

void Sprite::Resolve() const {
  if (lazy_->resolved) return;
  SpritePtr made = lazy_->make ? lazy_->make() : nullptr;
  // Set even when make gave null, so a failed make is not repeated.
  lazy_->resolved = true;
  if (!made) return;
  // Sprites are always created mutable (make_shared<Sprite>); only their handles are const.
  auto* self = const_cast<Sprite*>(this);
  self->image_ = made->image();
  self->pixelsPerUnit = made->pixelsPerUnit;
  self->pivot = made->pivot;
  for (int i = 0; i < 4; ++i) self->border[i] = made->border[i];
}

}  // namespace bg
