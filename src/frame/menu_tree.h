// A menu as the frame data holds it: items addressed by position, each with its state flags,
// command id, text and, for a popup, its submenu. It stands in for a Win32 menu handle so that
// the frame code stays portable; the flags are the ones Win32 menus use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace menu_flags {
constexpr std::uint32_t kGrayed = 0x0001;
constexpr std::uint32_t kDisabled = 0x0002;
constexpr std::uint32_t kChecked = 0x0008;
constexpr std::uint32_t kPopup = 0x0010;
constexpr std::uint32_t kEnd = 0x0080;  // last item, in stored menus and menu templates
constexpr std::uint32_t kSeparator = 0x0800;
}  // namespace menu_flags

struct Menu;

struct MenuItem {
  std::uint32_t flags = 0;  // for a popup only the low 8 bits count, and kPopup is set
  std::uint32_t id = 0;     // 0 for a popup
  std::string text;
  std::unique_ptr<Menu> submenu;  // set exactly for popups

  MenuItem() = default;
  MenuItem(std::uint32_t flags, std::uint32_t id, std::string text) : flags(flags), id(id), text(std::move(text)) {}
  MenuItem(const MenuItem& other);
  MenuItem& operator=(const MenuItem& other);
  MenuItem(MenuItem&&) noexcept = default;
  MenuItem& operator=(MenuItem&&) noexcept = default;

  bool IsPopup() const { return submenu != nullptr; }
  // The state as Win32's GetMenuState gives it by position: for a popup its item count in bits
  // 8 to 15 and the popup flag with its own low flags.
  std::uint32_t State() const;
  bool operator==(const MenuItem& other) const;
};

struct Menu {
  std::vector<MenuItem> items;

  int Count() const { return static_cast<int>(items.size()); }
  void Append(std::uint32_t flags, std::uint32_t id, std::string text) { items.emplace_back(flags, id, std::move(text)); }
  void AppendPopup(std::uint32_t flags, Menu submenu, std::string text);
  // Replaces the item at `position` by a popup holding `submenu`; false when out of range.
  bool ReplaceWithPopup(int position, Menu submenu, std::string text);
  bool operator==(const Menu& other) const { return items == other.items; }
};

// A copy of `source` as a new popup menu. With `remapOldIds`, command ids that older product
// versions used are replaced by their current ones. Popups keep the low 8 bits of their state.
Menu CopyMenu(const Menu& source, bool remapOldIds);

// The text of a menu item cut at its accelerator: when it holds '&', only the part before the
// character that precedes the last '&' is kept ("File(&F)" gives "File").
std::string CutAtAccelerator(std::string_view text);
