// Progress of a long operation.
//
// The operation reports through a ProgressSink as it goes: the step it begins (with the bytes
// that step has to get through, when it knows them), the file it is at, the bytes done. The base
// class ignores every report, so code that runs without a watcher needs no checks. When a window
// watches, the operation runs on a worker thread and reports into a ProgressState, which the
// window's thread reads; a ProgressMeter turns what it reads into what the window shows (the
// bar's position, the time left) and decides when the window is due for a refresh.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

enum class ProgressStep {
  None,
  Snapshot,  // the safety snapshot before a set or an initialise changes anything
  Registry,
  Frame,
  Password,
  FileData,
};

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // A new step begins with nothing done; `totalBytes` is 0 when the step cannot tell.
  virtual void BeginStep(ProgressStep step, std::uint64_t totalBytes) {}
  // More bytes for the step to get through, found while it runs. Any thread may tell them.
  virtual void AddTotal(std::uint64_t bytes) {}
  // The file the step is at now.
  virtual void NoteFile(std::string_view name) {}
  // The bytes of the step done so far, or more bytes done.
  virtual void SetDone(std::uint64_t bytes) {}
  virtual void AddDone(std::uint64_t bytes) {}
  // The user asked the operation to stop; one that can stop does so at its next file.
  virtual bool CancelRequested() const { return false; }
};

// What a watcher reads of a running operation.
struct ProgressSnapshot {
  ProgressStep step = ProgressStep::None;
  std::uint32_t stepSerial = 0;  // counts BeginStep calls: a new step, even of the same kind
  std::uint64_t total = 0;
  std::uint64_t done = 0;
  std::string file;
};

// The report of an operation running on one thread, read by another. The byte count, which
// changes with every block, is a lone atomic; the rest changes once a file at most.
class ProgressState : public ProgressSink {
 public:
  void BeginStep(ProgressStep step, std::uint64_t totalBytes) override;
  void AddTotal(std::uint64_t bytes) override;
  void NoteFile(std::string_view name) override;
  void SetDone(std::uint64_t bytes) override { done_.store(bytes, std::memory_order_relaxed); }
  void AddDone(std::uint64_t bytes) override {
    done_.store(done_.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
  }
  bool CancelRequested() const override { return cancel_.load(std::memory_order_relaxed); }

  void RequestCancel() { cancel_.store(true, std::memory_order_relaxed); }
  ProgressSnapshot Read() const;

 private:
  mutable std::mutex mutex_;
  ProgressStep step_ = ProgressStep::None;
  std::uint32_t stepSerial_ = 0;
  std::uint64_t total_ = 0;
  std::string file_;
  std::atomic<std::uint64_t> done_{0};  // written by the operation's thread only
  std::atomic<bool> cancel_{false};
};

// What the window shows for a snapshot.
struct ProgressView {
  ProgressStep step = ProgressStep::None;
  std::string file;
  // 0 to ProgressMeter::kRange over the step's bytes; nothing when the step has no total.
  std::optional<int> position;
  // Seconds left in the step, once they can be estimated.
  std::optional<std::uint64_t> secondsLeft;
};

// The arithmetic of the window: the bar over the step's bytes, the time left, and the throttle
// that keeps refreshes to about ten a second. Times are milliseconds of any steady clock.
class ProgressMeter {
 public:
  static constexpr int kRange = 1000;
  static constexpr std::uint64_t kRefreshIntervalMs = 100;
  // No estimate before the step has run this long: its first moments say little about its pace.
  static constexpr std::uint64_t kEstimateAfterMs = 2000;

  // The view to show at `nowMs`, or nothing when the last one is too recent. A new step is shown
  // at once.
  std::optional<ProgressView> Refresh(const ProgressSnapshot& snapshot, std::uint64_t nowMs);

  // The bar's position for `done` of `total` bytes (clamped to the range); nothing without a total.
  static std::optional<int> Position(std::uint64_t done, std::uint64_t total);
  // Seconds left when `done` of `total` bytes took `elapsedMs`, at the same pace; nothing while
  // that cannot be told yet (too early, nothing done, no total) or when the step is done.
  static std::optional<std::uint64_t> SecondsLeft(std::uint64_t done, std::uint64_t total, std::uint64_t elapsedMs);

 private:
  bool shown_ = false;
  std::uint32_t stepSerial_ = 0;
  std::uint64_t stepStartMs_ = 0;
  std::uint64_t lastShownMs_ = 0;
};

// "残り 約 N 秒" (N rounded up to 5 seconds) up to 55 seconds, then "残り 約 N 分" (minutes
// rounded up) below an hour, then "残り 約 H 時間 M 分".
std::string TimeLeftText(std::uint64_t seconds);
