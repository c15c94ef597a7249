#pragma once
// A multicast callback. Handlers may subscribe and unsubscribe at any time, also while the event
// is being raised: a handler added during Invoke is first called by the next Invoke, and one
// removed during Invoke is not called afterwards.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace bg {

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  // `owner` lets a subscriber remove all its handlers at once (usually `this`).
  Token Subscribe(Handler h, const void* owner = nullptr) {
    auto e = std::make_shared<Entry>(Entry{nextToken_++, owner, std::move(h), true});
    entries_.push_back(e);
    return e->token;
  }
  void Unsubscribe(Token t) {
    Remove([t](const Entry& e) { return e.token == t; });
  }
  void UnsubscribeOwner(const void* owner) {
    Remove([owner](const Entry& e) { return e.owner == owner; });
  }
  void Clear() {
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
  }
  size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  void Invoke(Args... args) const {
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (e->alive) e->handler(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Token token;
    const void* owner;
    Handler handler;
    bool alive;
  };
  template <typename P>
  void Remove(P pred) {
    for (auto& e : entries_)
      if (pred(*e)) e->alive = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->alive; }),
                   entries_.end());
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  Token nextToken_ = 1;
};

}  // namespace bg
