#include "frame/menu_tree.h"

#include "core/text.h"
#include "frame/old_command_ids.h"

MenuItem::MenuItem(const MenuItem& other)
    : flags(other.flags), id(other.id), text(other.text),
      submenu(other.submenu ? std::make_unique<Menu>(*other.submenu) : nullptr) {}

MenuItem& MenuItem::operator=(const MenuItem& other) {
  if (this != &other) *this = MenuItem(other);
  return *this;
}

std::uint32_t MenuItem::State() const {
  if (!submenu) return flags;
  return (static_cast<std::uint32_t>(submenu->Count() & 0xFF) << 8) | (flags & 0xFF) | menu_flags::kPopup;
}

bool MenuItem::operator==(const MenuItem& other) const {
  if (State() != other.State() || id != other.id || text != other.text) return false;
  if (!submenu || !other.submenu) return !submenu && !other.submenu;
  return *submenu == *other.submenu;
}

void Menu::AppendPopup(std::uint32_t flags, Menu submenu, std::string text) {
  MenuItem item((flags & 0xFF) | menu_flags::kPopup, 0, std::move(text));
  item.submenu = std::make_unique<Menu>(std::move(submenu));
  items.push_back(std::move(item));
}

bool Menu::ReplaceWithPopup(int position, Menu submenu, std::string text) {
  if (position < 0 || position >= Count()) return false;
  MenuItem item(menu_flags::kPopup, 0, std::move(text));
  item.submenu = std::make_unique<Menu>(std::move(submenu));
  items[static_cast<std::size_t>(position)] = std::move(item);
  return true;
}

Menu CopyMenu(const Menu& source, bool remapOldIds) {
  Menu copy;
  for (const MenuItem& item : source.items) {
    if (item.IsPopup()) {
      copy.AppendPopup(item.State() & 0xFF, CopyMenu(*item.submenu, remapOldIds), item.text);
    } else {
      std::uint32_t id = remapOldIds ? TranslateOldCommandId(item.id) : item.id;
      copy.Append(item.State(), id, item.text);
    }
  }
  return copy;
}

std::string CutAtAccelerator(std::string_view itemText) {
  std::size_t amp = text::FindLast(itemText, '&');
  if (amp == std::string_view::npos) return std::string(itemText);
  // Start of the character before the '&', stepping over double-byte characters whole.
  std::size_t previous = 0, pos = 0;
  while (pos < amp) {
    previous = pos;
    pos += text::CharLength(itemText, pos);
  }
  return std::string(itemText.substr(0, amp == 0 ? 0 : previous));
}
