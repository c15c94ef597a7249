#include "engine/object.h"

#include <cstdio>
#include <cstdlib>

#include "engine/log.h"

namespace bg {
namespace {
struct Slot {
  Object* ptr = nullptr;
  uint32_t generation = 1;
};
struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used
  std::vector<uint32_t> free;
  size_t live = 0;
};
HandleTable& Table() {
  static HandleTable t;
  return t;
}
}  // namespace

Object::Object() {
  auto& t = Table();
  if (!t.free.empty()) {
    index_ = t.free.back();
    t.free.pop_back();
  } else {
    index_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index_].ptr = this;
  generation_ = t.slots[index_].generation;
  ++t.live;
}

Object::~Object() {
  auto& t = Table();
  Slot& s = t.slots[index_];
  s.ptr = nullptr;
  if (++s.generation == 0) s.generation = 1;
  t.free.push_back(index_);
  --t.live;
}

Object* Object::Resolve(uint32_t index, uint32_t generation) {
  auto& t = Table();
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.ptr : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

void DeadHandle(const char* what) {
  Debug::LogError(std::string("use of a destroyed object through a handle of ") + what);
  std::abort();
}

}  // namespace bg
