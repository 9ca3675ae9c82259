// Worker threads for independent pieces of work that must come back in the order they were
// handed out: the caller fills numbered slots one after another, the workers process them in
// any order, and the caller takes them back oldest first. The number of slots bounds the work in
// flight, so memory stays flat however much passes through.
//
// Only the thread that made the pool calls its members. A worker's exception is handed to that
// thread when it takes the slot back. The destructor lets each thread finish the slot it is on,
// drops the slots no thread has begun and joins every thread, whatever path leaves the owner's
// scope; declare the pool after the data its work uses.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class OrderedWorkPool {
 public:
  // work(slot, worker) processes one slot; `worker` names the thread, so that each can keep state
  // of its own: 0 to Workers() - 1 for the pool's threads, Workers() for the caller's thread, which
  // takes on waiting work itself instead of sleeping while the oldest slot is not done (so a busy
  // machine that leaves the workers no core does not stall the caller). With `threads` of 1 (or
  // when no thread can be started) the work runs on the caller's thread inside Submit, as worker 0.
  using Work = std::function<void(std::size_t slot, unsigned worker)>;
  OrderedWorkPool(unsigned threads, std::size_t slots, Work work);
  ~OrderedWorkPool();
  OrderedWorkPool(const OrderedWorkPool&) = delete;
  OrderedWorkPool& operator=(const OrderedWorkPool&) = delete;

  std::size_t Slots() const { return slots_; }
  unsigned Workers() const { return threads_.empty() ? 1u : static_cast<unsigned>(threads_.size()); }
  // False when the work runs on the caller's thread.
  bool Threaded() const { return !threads_.empty(); }
  bool Full() const { return submitted_ - retired_ == slots_; }
  bool Empty() const { return submitted_ == retired_; }

  // The slot the caller fills next; valid while !Full().
  std::size_t FillSlot() const { return static_cast<std::size_t>(submitted_ % slots_); }
  // Hands FillSlot() to the workers.
  void Submit();
  // Waits until the oldest slot handed out is done, meanwhile doing waiting work itself, and
  // returns it (!Empty()); rethrows the
  // exception its work ended with (the slot then stays the oldest: Abandon() drops it).
  std::size_t WaitOldest();
  // The caller is done with the oldest slot: it can be filled again.
  void ReleaseOldest() { ++retired_; }
  // Waits for every slot in flight and drops them all.
  void Abandon();

 private:
  void Run(unsigned worker);
  void Process(std::size_t slot, unsigned worker);

  const std::size_t slots_;
  Work work_;
  std::mutex mutex_;
  std::condition_variable workReady_, slotDone_;
  std::uint64_t submitted_ = 0, retired_ = 0;  // counted by the caller
  std::uint64_t published_ = 0, taken_ = 0;    // under mutex_: handed to and taken by workers
  std::vector<char> done_;                      // per slot, under mutex_
  std::vector<std::exception_ptr> errors_;      // per slot, under mutex_
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Threads to compress or decompress on: TAVORA_THREADS when it holds a number from 1 to 64,
// else every core the system reports.
unsigned BlockThreadCount();
