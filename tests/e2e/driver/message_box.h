// A message box of another program: what it says, which icon it shows, which buttons it offers,
// and pressing one of them.
#pragma once

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/process.h"
#include "driver/wait.h"

namespace e2e {

enum class MessageIcon { none, stop, exclamation, information, question, unrecognised };
const char* ToString(MessageIcon icon);
// For test failure messages.
std::ostream& operator<<(std::ostream& out, MessageIcon icon);

struct DialogButton {
  int id;            // IDOK, IDYES...
  std::string text;  // as the box shows it, mnemonic marks included
};

class MessageBoxWindow {
 public:
  explicit MessageBoxWindow(HWND window) : window_(window) {}
  HWND Handle() const { return window_; }

  std::string Caption() const;
  std::string Text() const;
  // Told apart by the icon's pixels, compared with the system's own icons as this program draws
  // them; waits (bounded) for the box to finish painting.
  MessageIcon Icon(Duration timeout = Duration(5000)) const;
  std::vector<DialogButton> Buttons() const;
  // Clicks a button; false when the box has no such button.
  bool Press(int id) const;
  bool Press(const std::string& text) const;

 private:
  HWND window_;
};

// Waits for a message box of `process`, with the given caption unless that is empty.
std::optional<MessageBoxWindow> WaitForMessageBox(const Process& process,
                                                  const std::string& caption = "",
                                                  Duration timeout = kDefaultTimeout);

}  // namespace e2e
