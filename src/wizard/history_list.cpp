#include "wizard/history_list.h"

#include <commctrl.h>

#include "win/wide.h"
#include "wizard/wizard_rules.h"

namespace wizard {
namespace {

constexpr UINT kChangeRead = WM_APP + 1;  // wParam: the row whose text has come
constexpr UINT_PTR kSubclassId = 1;
constexpr const char* kReading = "...";

void SetRowText(HWND list, int row, int column, const std::string& text) {
  std::wstring wide = win::Wide(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = wide.data();
  SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

void AddColumn(HWND list, int column, const std::string& title, int width) {
  std::wstring wide = win::Wide(title);
  LVCOLUMNW header{};
  header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  header.pszText = wide.data();
  header.cx = width;
  header.iSubItem = column;
  SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&header));
}

// "YYYY/MM/DD hh:mm" of a point's name.
std::string TimeText(const std::string& name) { return DatedNameTime(name).substr(0, 16); }

int TextWidth(HWND list, const std::string& text) {
  return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(win::Wide(text).c_str())));
}

}  // namespace

HistoryList::HistoryList(HWND list, history::PointFolder folder)
    : list_(list), folder_(std::move(folder)), told_(folder_.points.size()) {
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // The time to the minute, as a set from the command line names it; the changes take the rest
  // of the width (a longer text ends in "...", whole when the column is widened).
  const int timeWidth = TextWidth(list_, TimeText("20000000-000000")) + TextWidth(list_, "MM");
  AddColumn(list_, 0, "日時", timeWidth);
  AddColumn(list_, 1, "前回からの変更", timeWidth);
  const std::size_t count = folder_.points.size();
  for (std::size_t row = 0; row < count; ++row) {
    const history::Point& point = folder_.points[count - 1 - row];
    std::wstring when = win::Wide(TimeText(point.name));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(row);
    item.pszText = when.data();
    SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    SetRowText(list_, static_cast<int>(row), 1, kReading);
  }
  // The last column fills what the list's width leaves.
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);
  SetWindowSubclass(list_, ListProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  if (count) reader_ = std::thread([this] { ReadChanges(); });
}

HistoryList::~HistoryList() {
  Stop();
  if (IsWindow(list_)) RemoveWindowSubclass(list_, ListProc, kSubclassId);
}

void HistoryList::Stop() {
  stop_.store(true);
  if (reader_.joinable()) reader_.join();
}

std::optional<std::string> HistoryList::SelectedPoint() const {
  const LRESULT row = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  const std::size_t count = folder_.points.size();
  if (row < 0 || static_cast<std::size_t>(row) >= count) return std::nullopt;
  return folder_.PathOf(folder_.points[count - 1 - static_cast<std::size_t>(row)]);
}

void HistoryList::Tell(std::size_t row, std::string text) {
  {
    std::lock_guard lock(mutex_);
    told_[row] = std::move(text);
  }
  PostMessageW(list_, kChangeRead, row, 0);
}

void HistoryList::ReadChanges() {
  // Newest first, as the rows are: each point's summary is read once, and the newer point whose
  // change waits for it is told when the next point that can be read is.
  const std::size_t count = folder_.points.size();
  std::optional<history::EnvironmentSummary> newer;
  std::size_t newerRow = 0;
  for (std::size_t row = 0; row < count && !stop_.load(); ++row) {
    history::EnvironmentSummary summary;
    std::string why;
    if (!history::ReadPointSummary(folder_.PathOf(folder_.points[count - 1 - row]), summary, why)) {
      Tell(row, kUnreadableHistoryPoint);
      continue;
    }
    if (newer) Tell(newerRow, HistoryChangeText(Compare(summary, *newer)));
    newer = std::move(summary);
    newerRow = row;
  }
  if (newer && !stop_.load()) Tell(newerRow, kFirstHistoryPoint);
}

LRESULT CALLBACK HistoryList::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  HistoryList& history = *reinterpret_cast<HistoryList*>(self);
  if (message == kChangeRead) {
    std::optional<std::string> text;
    {
      std::lock_guard lock(history.mutex_);
      if (wParam < history.told_.size()) text = std::move(history.told_[wParam]);
    }
    if (text) SetRowText(list, static_cast<int>(wParam), 1, *text);
    return 0;
  }
  // The list goes with the page: the reading stops before it.
  if (message == WM_NCDESTROY) {
    history.Stop();
    RemoveWindowSubclass(list, ListProc, kSubclassId);
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace wizard
