#include "core/progress.h"

#include <cmath>

#include "core/text.h"

void ProgressState::BeginStep(ProgressStep step, std::uint64_t totalBytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  step_ = step;
  ++stepSerial_;
  total_ = totalBytes;
  file_.clear();
  done_.store(0, std::memory_order_relaxed);
}

void ProgressState::AddTotal(std::uint64_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  total_ += bytes;
}

void ProgressState::NoteFile(std::string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  file_.assign(name);
}

ProgressSnapshot ProgressState::Read() const {
  ProgressSnapshot snapshot;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot.step = step_;
    snapshot.stepSerial = stepSerial_;
    snapshot.total = total_;
    snapshot.file = file_;
  }
  // Read after the step: bytes of a step never show against the total of the step before.
  snapshot.done = done_.load(std::memory_order_relaxed);
  return snapshot;
}

std::optional<ProgressView> ProgressMeter::Refresh(const ProgressSnapshot& snapshot, std::uint64_t nowMs) {
  const bool newStep = !shown_ || snapshot.stepSerial != stepSerial_;
  if (newStep) {
    stepSerial_ = snapshot.stepSerial;
    stepStartMs_ = nowMs;
  } else if (nowMs - lastShownMs_ < kRefreshIntervalMs) {
    return std::nullopt;
  }
  shown_ = true;
  lastShownMs_ = nowMs;
  ProgressView view;
  view.step = snapshot.step;
  view.file = snapshot.file;
  view.position = Position(snapshot.done, snapshot.total);
  view.secondsLeft = SecondsLeft(snapshot.done, snapshot.total, nowMs - stepStartMs_);
  return view;
}

std::optional<int> ProgressMeter::Position(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return std::nullopt;
  if (done >= total) return kRange;
  // In floating point: done * kRange would overflow for the largest sizes.
  return static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kRange);
}

std::optional<std::uint64_t> ProgressMeter::SecondsLeft(std::uint64_t done, std::uint64_t total,
                                                         std::uint64_t elapsedMs) {
  if (total == 0 || done == 0 || done >= total || elapsedMs < kEstimateAfterMs) return std::nullopt;
  const double leftMs = static_cast<double>(elapsedMs) * (static_cast<double>(total - done) / static_cast<double>(done));
  return static_cast<std::uint64_t>(std::ceil(leftMs / 1000.0));
}

std::string TimeLeftText(std::uint64_t seconds) {
  if (seconds <= 55) {
    const std::uint64_t shown = seconds <= 5 ? 5 : (seconds + 4) / 5 * 5;
    return text::Format("残り 約 %llu 秒", static_cast<unsigned long long>(shown));
  }
  const std::uint64_t minutes = (seconds + 59) / 60;
  if (minutes < 60) return text::Format("残り 約 %llu 分", static_cast<unsigned long long>(minutes));
  const std::uint64_t hours = minutes / 60, rest = minutes % 60;
  if (rest == 0) return text::Format("残り 約 %llu 時間", static_cast<unsigned long long>(hours));
  return text::Format("残り 約 %llu 時間 %llu 分", static_cast<unsigned long long>(hours),
                      static_cast<unsigned long long>(rest));
}
