// The set-from-file page's list of the history's points: newest first, each with the time it was
// taken and what changed since the point before. What changed is read on a thread of its own
// (each point's summary, history/point_summary.h) and shown as it comes, so the page answers at
// once however many points the folder holds.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "history/point_folder.h"

namespace wizard {

class HistoryList {
 public:
  // Fills `list`, a list view in report style, with the points of `folder`.
  HistoryList(HWND list, history::PointFolder folder);
  // Stops the reading; the list keeps what it shows.
  ~HistoryList();
  HistoryList(const HistoryList&) = delete;
  HistoryList& operator=(const HistoryList&) = delete;

  bool Empty() const { return folder_.points.empty(); }
  // The file of the point whose row is selected; nothing when none is.
  std::optional<std::string> SelectedPoint() const;

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
  void ReadChanges();  // on the reading thread
  void Stop();
  // Row `row` (0: the newest point) says `text`; from the reading thread.
  void Tell(std::size_t row, std::string text);

  HWND list_;
  history::PointFolder folder_;
  std::mutex mutex_;
  std::vector<std::optional<std::string>> told_;  // by row, waiting to be shown
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace wizard
