// Reads a menu resource (the standard menu template and the extended one) into a menu tree, as
// Win32's LoadMenu would build it.
//
// Standard: u16 version 0, u16 header size; items {u16 option, u16 id (not for popups), UTF-16
// text with NUL}; a popup's items follow it; option 0x80 marks a menu's last item.
// Extended: u16 version 1, u16 offset to the items (counted after this field), u32 help id; items
// {u32 type, u32 state, u32 id, u16 flags (1 popup, 0x80 last), UTF-16 text with NUL, padding
// to 4 bytes, for a popup u32 help id and then its items}.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frame/menu_tree.h"

// Turns the template's UTF-16 texts into the program's CP932 texts.
using MenuTextNarrower = std::function<std::string(std::u16string_view)>;

// The menu in `resource`; none when it is no complete, valid template (unknown version, data
// ending early, nesting deeper than kMaxTemplateDepth).
std::optional<Menu> ReadMenuTemplate(std::span<const std::uint8_t> resource, const MenuTextNarrower& narrow);

constexpr int kMaxTemplateDepth = 32;
