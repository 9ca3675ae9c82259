// bliCAEAR: the typed array of the support library's dynamic arrays. Elements are stored by
// value (move-only types are fine). The sorted insertion refuses an element equal to one already
// present and hands it back untouched, so the caller decides what becomes of it.
#pragma once

#include <algorithm>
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

  // The sorted insertion of many elements at once, with the result of InsSort called for each
  // in turn on a sorted array: an element equal to one present, or to one offered earlier, is
  // refused. Gives, in offer order, whether each was inserted; refused elements are left in
  // `values`. O((n + m) log m) rather than a shift of the array per element.
  template <typename Compare>
  std::vector<bool> InsSortAll(std::vector<T>& values, Compare compare) {
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return compare(values[a], values[b]) < 0; });
    std::vector<bool> inserted(values.size(), false);
    std::size_t existing = 0;
    const T* lastOffered = nullptr;
    for (std::size_t k = 0; k < order.size(); ++k) {
      const T& value = values[order[k]];
      // The first offered of equal elements comes first in a stable order.
      if (lastOffered && compare(*lastOffered, value) == 0) continue;
      lastOffered = &value;
      while (existing < items_.size() && compare(items_[existing], value) < 0) ++existing;
      if (existing < items_.size() && compare(items_[existing], value) == 0) continue;
      inserted[order[k]] = true;
    }
    // Elements move only now, once every comparison has been made on whole elements.
    std::vector<T> merged;
    merged.reserve(items_.size() + values.size());
    existing = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
      if (!inserted[order[k]]) continue;
      T& value = values[order[k]];
      while (existing < items_.size() && compare(items_[existing], value) < 0) merged.push_back(std::move(items_[existing++]));
      merged.push_back(std::move(value));
    }
    while (existing < items_.size()) merged.push_back(std::move(items_[existing++]));
    items_ = std::move(merged);
    return inserted;
  }

 private:
  std::vector<T> items_;
};
