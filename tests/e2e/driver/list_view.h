// A list view of another program in report style: the texts of its rows, and a click on a row.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver/wait.h"
#include "win/handle.h"

namespace e2e {

class ListView {
 public:
  // Throws std::runtime_error when the list's process cannot be opened.
  explicit ListView(HWND list);
  HWND Handle() const { return list_; }

  int RowCount() const;
  // The text of `row` in `column` (0 the first).
  std::string Text(int row, int column) const;
  // Every row's texts in `columns` columns.
  std::vector<std::vector<std::string>> Rows(int columns) const;
  // The selected row, -1 for none.
  int Selected() const;
  // A left click on the row's first column, as a user clicks; true when the row became selected
  // within `timeout`.
  bool ClickRow(int row, Duration timeout = Duration(5000)) const;

 private:
  HWND list_;
  win::KernelHandle process_;
};

}  // namespace e2e
