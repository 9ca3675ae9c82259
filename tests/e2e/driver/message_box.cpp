#include "driver/message_box.h"

#include <algorithm>
#include <cstdlib>

#include "driver/screenshot.h"
#include "driver/window.h"

namespace e2e {
namespace {

// A message box is a dialog that holds nothing but statics and buttons (the program's own
// dialogs and property sheets also have the dialog class but hold other controls); it is ready to
// be read once every button has its text (the box gets its texts while it initialises, after its
// controls are made).
bool IsMessageBox(HWND window) {
  bool has_button = false;
  for (HWND control : FindControls(window)) {
    const std::string kind = ClassName(control);
    if (kind == "Button") {
      if (WindowText(control).empty()) return false;
      has_button = true;
    } else if (kind != "Static") {
      return false;
    }
  }
  return has_button;
}

HWND IconControl(HWND box) {
  for (HWND control : FindControls(box, "Static"))
    if ((GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return control;
  return nullptr;
}

// How the icon looks when drawn over `background` in a square of the given size.
Image Render(HICON icon, int width, int height, std::uint32_t background) {
  return PaintImage(width, height, [&](HDC memory, HDC, std::uint32_t* pixels) {
    std::fill(pixels, pixels + width * height, background);
    DrawIconEx(memory, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  });
}

// Share of pixels that differ visibly between two pictures of the same size (1 when the sizes
// differ).
double Difference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0;
  size_t differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const std::uint32_t p = a.pixels[i], q = b.pixels[i];
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) >
          16) {
        ++differing;
        break;
      }
    }
  }
  return static_cast<double>(differing) / static_cast<double>(a.pixels.size());
}

}  // namespace

std::ostream& operator<<(std::ostream& out, MessageIcon icon) { return out << ToString(icon); }

const char* ToString(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::none: return "none";
    case MessageIcon::stop: return "stop";
    case MessageIcon::exclamation: return "exclamation";
    case MessageIcon::information: return "information";
    case MessageIcon::question: return "question";
    case MessageIcon::unrecognised: break;
  }
  return "unrecognised";
}

std::string MessageBoxWindow::Caption() const { return WindowText(window_); }

std::string MessageBoxWindow::Text() const {
  // The message is the static that shows text; the icon is a static too, without text.
  for (HWND control : FindControls(window_, "Static"))
    if ((GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return WindowText(control);
  return {};
}

MessageIcon MessageBoxWindow::Icon(Duration timeout) const {
  HWND control = IconControl(window_);
  // A box without an icon may keep its icon control, empty.
  DWORD_PTR icon = 0;
  if (!control ||
      !SendMessageTimeoutW(control, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 5000, &icon) || !icon)
    return MessageIcon::none;
  RECT rect{};
  GetClientRect(control, &rect);
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&rect), 2);

  struct Candidate {
    MessageIcon icon;
    const wchar_t* id;
  };
  static const Candidate kCandidates[] = {{MessageIcon::stop, IDI_HAND},
                                          {MessageIcon::exclamation, IDI_EXCLAMATION},
                                          {MessageIcon::information, IDI_ASTERISK},
                                          {MessageIcon::question, IDI_QUESTION}};
  // Icons leave their corners transparent, and so, once painted, an exact picture differs from
  // the screen only where the box's own drawing smooths edges.
  constexpr double kSameIcon = 0.02;
  MessageIcon found = MessageIcon::unrecognised;
  WaitUntil(
      [&] {
        const Image shown = CaptureScreen(rect);
        if (shown.pixels.empty()) return false;
        double best = 1.0;
        for (const Candidate& candidate : kCandidates) {
          const Image expected = Render(LoadIconW(nullptr, candidate.id), shown.width,
                                        shown.height, shown.At(0, 0));
          const double difference = Difference(shown, expected);
          if (difference < best) {
            best = difference;
            found = candidate.icon;
          }
        }
        if (best <= kSameIcon) return true;
        found = MessageIcon::unrecognised;
        return false;
      },
      timeout);
  return found;
}

std::vector<DialogButton> MessageBoxWindow::Buttons() const {
  std::vector<DialogButton> buttons;
  for (HWND button : FindControls(window_, "Button"))
    buttons.push_back({GetDlgCtrlID(button), WindowText(button)});
  return buttons;
}

bool MessageBoxWindow::Press(int id) const { return PressButton(window_, id); }

bool MessageBoxWindow::Press(const std::string& text) const { return PressButton(window_, text); }

std::optional<MessageBoxWindow> WaitForMessageBox(const Process& process,
                                                  const std::string& caption, Duration timeout) {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        for (HWND window : FindWindows(process, {"#32770", caption}))
          if (IsMessageBox(window)) box = window;
        return box != nullptr;
      },
      timeout);
  if (!box) return std::nullopt;
  return MessageBoxWindow(box);
}

}  // namespace e2e
