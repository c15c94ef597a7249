/*
 * Gives each new object a slot and generation, reusing freed slots first, and retires both on
 * destruction, so older handles stop resolving.
 */
#include "engine/object.h"

#include <cstdio>
#include <cstdlib>

#include "engine/log.h"

namespace bg {

Object::Object() {
  if (slots_.empty()) slots_.emplace_back();
  if (!free_.empty()) {
    index_ = free_.back();
    free_.pop_back();
  } else {
    index_ = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index_].ptr = this;
  generation_ = slots_[index_].generation;
  ++live_;
}

Object::~Object() {
  Slot& s = slots_[index_];
  s.ptr = nullptr;
  // Generation 0 marks a handle that was never set, so wrap-around skips it.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(index_);
  --live_;
}

void DeadHandle(const char* what) {
  Debug::LogError(std::string("use of a destroyed object through a handle of ") + what);
  std::abort();
}

}  // namespace bg
