// The shortcut key table: the entries of a Win32 accelerator table, 6 bytes each when stored.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace shortcut_flags {
constexpr std::uint8_t kVirtualKey = 1;
constexpr std::uint8_t kShift = 4;
constexpr std::uint8_t kControl = 8;
constexpr std::uint8_t kAlt = 16;
constexpr std::uint8_t kModifiers = kShift | kControl | kAlt;
}  // namespace shortcut_flags

struct ShortcutEntry {
  std::uint8_t flags = 0;
  std::uint16_t key = 0;
  std::uint16_t command = 0;
  bool operator==(const ShortcutEntry&) const = default;
};

constexpr std::size_t kShortcutEntrySize = 6;

// A table with at least one entry; "no table" is an empty optional.
using ShortcutTable = std::vector<ShortcutEntry>;

// The shortcut key merge: a secondary entry whose key and modifiers a primary entry already uses
// is dropped; then entries are taken by command id, primary ones first, the first entry offered
// for a command id winning. With `remapOldIds` the primary entries' old command ids are
// translated. The result is ordered by command id; no table when it holds nothing.
std::optional<ShortcutTable> MergeShortcutTables(const std::optional<ShortcutTable>& primary,
                                                 const std::optional<ShortcutTable>& secondary, bool remapOldIds);
