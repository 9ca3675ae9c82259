// The memory that reading one stored frame data entry may take.
//
// A stored entry is compact: four bytes declare a toolbox page (which becomes a toolbar object of
// its own), a toolbar button (a 92-byte record), or the offset of a submenu that other items
// share. Without a bound, a few megabytes of hostile data declare gigabytes of objects. The
// readers charge what they build, as they build it, against a budget of a fixed multiple of the
// entry's stored size plus a fixed allowance; data that asks for more is refused as damaged
// (FrameDataTooLarge, which the entry readers turn into their failure).
//
// The stored size counts bytes the data does not keep: bytes beyond the sections, the rest of a
// section after its records, a record that a later one repeats or replaces. Written back, the
// data is an entry without them, and reading that entry charges no more than the read that built
// the data did. So a read is also refused when what it charged is over the budget of the entry
// its data writes: otherwise bytes that are no data would pay for data that, once written, no
// read accepts.
#pragma once

#include <cstddef>
#include <stdexcept>

class FrameDataTooLarge : public std::runtime_error {
 public:
  FrameDataTooLarge() : std::runtime_error("frame data asks for more memory than its stored size allows") {}
};

class FrameReadBudget {
 public:
  static constexpr std::size_t kPerStoredByte = 32;
  static constexpr std::size_t kAllowance = std::size_t{4} << 20;

  explicit FrameReadBudget(std::size_t storedSize) : total_(Total(storedSize)), left_(total_) {}

  // The whole budget of `storedSize` stored bytes.
  static constexpr std::size_t Total(std::size_t storedSize) {
    return storedSize > (kLimit - kAllowance) / kPerStoredByte ? kLimit : storedSize * kPerStoredByte + kAllowance;
  }

  void Charge(std::size_t bytes) {
    if (bytes > left_) throw FrameDataTooLarge();
    left_ -= bytes;
  }
  // What has been charged so far.
  std::size_t Spent() const { return total_ - left_; }

  // What building things costs, roughly as the heap sees it: an element of a growing array
  // (its capacity may be twice its size), and an object of its own (with the allocator's and a
  // lookup table's share).
  template <typename T>
  static constexpr std::size_t InArray(std::size_t count = 1) {
    return 2 * sizeof(T) * count;
  }
  template <typename T>
  static constexpr std::size_t OnHeap() {
    return sizeof(T) + kHeapOverhead;
  }
  static constexpr std::size_t kHeapOverhead = 64;

 private:
  static constexpr std::size_t kLimit = ~std::size_t{0};
  std::size_t total_;
  std::size_t left_;
};
