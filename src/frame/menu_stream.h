// A menu as the frame data's menu blocks store it: an archive stream holding the menu's items
// and, after them, its submenus.
//
// Each item is {state (u32), id (u32), text (string)}. The state is GetMenuState's by position;
// the last item of a menu has 0x80 added. A popup's id is the offset from the start of the block
// at which its submenu's items begin. An empty menu is the one item {0x80, 0xFFFFFFFE, ""}.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "frame/menu_tree.h"
#include "frame/read_budget.h"

constexpr std::uint32_t kEmptyMenuMarkId = 0xFFFFFFFE;
// Limits on what a stored menu may ask of the reader.
constexpr int kMaxMenuDepth = 32;
constexpr std::size_t kMaxMenuItems = 100000;

std::vector<std::uint8_t> WriteMenuBlock(const Menu& menu);
// The menu stored in `block`; none when the block is no valid menu (a submenu offset outside the
// block or back into the path being read, nesting deeper than kMaxMenuDepth, too many items).
// Raises ArchiveEndOfData when an item ends early. With a budget, each item read (a submenu that
// several popups share is read for each) is charged to it, which raises FrameDataTooLarge when
// it runs out.
std::optional<Menu> ReadMenuBlock(std::span<const std::uint8_t> block, FrameReadBudget* budget = nullptr);
