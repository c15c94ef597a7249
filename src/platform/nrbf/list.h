#pragma once
// A list with the three fields of C#'s List<T> (`_items`, `_size`, `_version`), kept so that a list
// written by the game has the bytes a C# client writes for the same history of changes.
//
// The item array is as long as the capacity, not the size: one Add at a time grows it 0, 4, 8, 16, ...
// and every change counts in the version. A list read from a stream keeps its capacity, version and
// the contents of its spare slots, so it is written back byte for byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bg::nrbf {

template <class T>
class List {
 public:
  List() = default;

  // The list a stream describes; nothing when `size` does not fit the item array.
  static std::optional<List> FromFields(std::vector<T> items, int32_t size, int32_t version) {
    if (size < 0 || static_cast<size_t>(size) > items.size()) return std::nullopt;
    List l;
    l.items_ = std::move(items);
    l.size_ = static_cast<size_t>(size);
    l.version_ = version;
    return l;
  }

  void Add(const T& item) {
    if (size_ == items_.size()) items_.resize(items_.empty() ? 4 : items_.size() * 2);
    items_[size_++] = item;
    Changed();
  }

  // The indexer's setter: a change like any other.
  void Set(size_t index, const T& item) {
    if (index >= size_) throw std::out_of_range("List index out of range");
    items_[index] = item;
    Changed();
  }

  const T& operator[](size_t index) const { return items_[index]; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return items_.size(); }
  int32_t version() const { return version_; }
  // Every slot of the item array, the spare ones after the first size() included.
  std::span<const T> slots() const { return items_; }

  bool operator==(const List&) const = default;

 private:
  // C# counts without overflow checks: the version wraps round.
  void Changed() { version_ = static_cast<int32_t>(static_cast<uint32_t>(version_) + 1u); }

  std::vector<T> items_;
  size_t size_ = 0;
  int32_t version_ = 0;
};

}  // namespace bg::nrbf
