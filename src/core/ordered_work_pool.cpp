#include "core/ordered_work_pool.h"

#include <cstdlib>
#include <string>
#include <system_error>

OrderedWorkPool::OrderedWorkPool(unsigned threads, std::size_t slots, Work work)
    : slots_(slots ? slots : 1), work_(std::move(work)), done_(slots_, 0), errors_(slots_) {
  if (threads <= 1) return;
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this, i] { Run(i); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for still do the work; with none it runs on the caller's thread.
  }
}

OrderedWorkPool::~OrderedWorkPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void OrderedWorkPool::Process(std::size_t slot, unsigned worker) {
  std::exception_ptr error;
  try {
    work_(slot, worker);
  } catch (...) {
    error = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  errors_[slot] = error;
  done_[slot] = 1;
}

void OrderedWorkPool::Run(unsigned worker) {
  std::unique_lock lock(mutex_);
  for (;;) {
    workReady_.wait(lock, [&] { return stopping_ || taken_ < published_; });
    if (stopping_) return;
    const std::size_t slot = static_cast<std::size_t>(taken_++ % slots_);
    lock.unlock();
    Process(slot, worker);
    slotDone_.notify_one();  // only the caller waits for slots
    lock.lock();
  }
}

void OrderedWorkPool::Submit() {
  const std::size_t slot = FillSlot();
  ++submitted_;
  if (threads_.empty()) {
    {
      std::lock_guard lock(mutex_);
      done_[slot] = 0;
    }
    Process(slot, 0);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    done_[slot] = 0;
    ++published_;
  }
  workReady_.notify_one();
}

std::size_t OrderedWorkPool::WaitOldest() {
  const std::size_t slot = static_cast<std::size_t>(retired_ % slots_);
  std::exception_ptr error;
  {
    std::unique_lock lock(mutex_);
    while (!done_[slot]) {
      if (taken_ < published_) {
        const std::size_t waiting = static_cast<std::size_t>(taken_++ % slots_);
        lock.unlock();
        Process(waiting, Workers());
        lock.lock();
        continue;
      }
      slotDone_.wait(lock);
    }
    error = errors_[slot];
  }
  if (error) std::rethrow_exception(error);
  return slot;
}

void OrderedWorkPool::Abandon() {
  std::unique_lock lock(mutex_);
  // Work no thread has begun is dropped unseen; work begun is waited for.
  while (taken_ < published_) done_[static_cast<std::size_t>(taken_++ % slots_)] = 1;
  while (retired_ < submitted_) {
    const std::size_t slot = static_cast<std::size_t>(retired_ % slots_);
    slotDone_.wait(lock, [&] { return done_[slot] != 0; });
    errors_[slot] = nullptr;
    ++retired_;
  }
}

unsigned BlockThreadCount() {
  if (const char* text = std::getenv("TAVORA_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && n >= 1 && n <= 64) return static_cast<unsigned>(n);
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores > 64 ? 64 : cores;
}
