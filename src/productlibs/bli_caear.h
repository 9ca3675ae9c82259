// bliCAEAR: the typed array of the support library's dynamic arrays. Elements are stored by
// value (move-only types are fine). The sorted insertion refuses an element equal to one already
// present and hands it back untouched, so the caller decides what becomes of it.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <typename T>
class bliCAEAR {
 public:
  int GetNum() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  T& operator[](int index) { return items_[static_cast<std::size_t>(index)]; }
  const T& operator[](int index) const { return items_[static_cast<std::size_t>(index)]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  void Add(T value) {
    items_.push_back(std::move(value));
  }
  // Inserts before `index`; an index past the end appends.
  void Insert(int index, T value) {
    if (index < 0 || index > GetNum()) index = GetNum();
    items_.insert(items_.begin() + index, std::move(value));
  }
  // Removes the element at `index`; nothing when out of range.
  void Delete(int index) {
    if (index >= 0 && index < GetNum()) items_.erase(items_.begin() + index);
  }
  void RemoveAll() { items_.clear(); }

  // Inserts `value` at its place by `compare(a, b)` (negative, 0, positive) and returns its index.
  // Returns -1 and leaves `value` as it was when an equal element is present.
  template <typename Compare>
  int InsSort(T&& value, Compare compare) {
    std::size_t lo = 0, hi = items_.size();
    while (lo < hi) {
      std::size_t mid = (lo + hi) / 2;
      int c = compare(items_[mid], value);
      if (c == 0) return -1;
      if (c < 0) lo = mid + 1; else hi = mid;
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(lo), std::move(value));
    return static_cast<int>(lo);
  }

 private:
  std::vector<T> items_;
};
