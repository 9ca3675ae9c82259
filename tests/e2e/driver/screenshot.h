// Pictures of what is on the screen: kept as PNG test artefacts, and compared by the driver
// where only the pixels tell (which icon a message box shows).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows from the top
  std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Image&) const = default;
};

// A picture drawn by `paint` into a 32-bit top-down bitmap of that size: it gets a memory device
// context with the bitmap selected, the screen's context, and the bitmap's pixels. Empty when
// the bitmap cannot be made.
Image PaintImage(int width, int height, const std::function<void(HDC memory, HDC screen, std::uint32_t* pixels)>& paint);
// The screen's content inside `screen_rect`, clipped to the screen.
Image CaptureScreen(RECT screen_rect);
// The window as it shows on the screen now.
Image CaptureWindow(HWND window);
bool SavePng(const Image& image, const std::string& path);

// The folder where screenshots are kept: <build>/tests/e2e/screenshots/ (created on first use).
std::string ScreenshotFolder();
// Saves the window, once its picture has stopped changing, as <folder>/<name>.png; returns the
// file's path, or an empty string when nothing could be saved.
std::string TakeScreenshot(HWND window, const std::string& name);

}  // namespace e2e
