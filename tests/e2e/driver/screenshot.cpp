#include "driver/screenshot.h"

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/text.h"
#include "driver/wait.h"
#include "fixtures/host_path.h"
#include "win/handle.h"
#include "win/wide.h"

namespace e2e {
namespace {

void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutBigEndian(out, crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                          static_cast<uInt>(body.size())));
}

}  // namespace

Image PaintImage(int width, int height, const std::function<void(HDC memory, HDC screen, std::uint32_t* pixels)>& paint) {
  Image image;
  if (width <= 0 || height <= 0) return image;
  win::WindowDc screen;
  win::MemoryDc memory(CreateCompatibleDC(screen.Get()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  win::BitmapHandle bitmap(CreateDIBSection(memory.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !bitmap) return image;
  HGDIOBJ old = SelectObject(memory.Get(), bitmap.Get());
  auto* pixels = static_cast<std::uint32_t*>(bits);
  paint(memory.Get(), screen.Get(), pixels);
  GdiFlush();
  image.width = width;
  image.height = height;
  image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
  for (std::uint32_t& p : image.pixels) p &= 0xFFFFFF;
  SelectObject(memory.Get(), old);
  return image;
}

Image CaptureScreen(RECT rect) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (!IntersectRect(&rect, &rect, &screen)) return Image{};
  return PaintImage(rect.right - rect.left, rect.bottom - rect.top, [&](HDC memory, HDC screen_dc, std::uint32_t*) {
    BitBlt(memory, 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen_dc, rect.left, rect.top, SRCCOPY);
  });
}

Image CaptureWindow(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return Image{};
  return CaptureScreen(rect);
}

bool SavePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) return false;
  std::string raw;  // each row: filter type 0, then RGB
  raw.reserve(static_cast<size_t>(image.height) * (1 + 3 * image.width));
  for (int y = 0; y < image.height; ++y) {
    raw += '\0';
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.At(x, y);
      raw += static_cast<char>(p >> 16);
      raw += static_cast<char>(p >> 8);
      raw += static_cast<char>(p);
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return false;
  packed.resize(packed_size);

  std::string header;
  PutBigEndian(header, static_cast<std::uint32_t>(image.width));
  PutBigEndian(header, static_cast<std::uint32_t>(image.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits per channel, RGB, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");

  std::ofstream out(std::filesystem::path(win::Wide(path)), std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

std::string ScreenshotFolder() {
  // A set of pictures taken apart from the others (at another scaling) has a folder of its own.
  const char* set = std::getenv("TAVORA_E2E_SCREENSHOT_SET");
  const std::string folder = fixtures::WindowsPathFromHost(TAVORA_E2E_SCREENSHOT_DIR) +
                             (set && *set ? std::string("\\") + set : std::string());
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(win::Wide(folder)), ec);
  return folder;
}

std::string TakeScreenshot(HWND window, const std::string& name) {
  // A window that has just opened may still be painting: take the picture once two captures
  // in a row agree.
  Image image = CaptureWindow(window);
  WaitUntil(
      [&] {
        Image again = CaptureWindow(window);
        const bool settled = again == image;
        image = std::move(again);
        return settled;
      },
      Duration(3000));
  std::string file_name = name;
  for (size_t i = 0; i < file_name.size(); i += text::CharLength(file_name, i))
    if (std::string_view("<>:\"/\\|?* ").find(file_name[i]) != std::string_view::npos)
      file_name[i] = '_';
  const std::string path = ScreenshotFolder() + "\\" + file_name + ".png";
  return SavePng(image, path) ? path : std::string();
}

}  // namespace e2e
