#include "frame/shortcut_table.h"

#include <algorithm>
#include <unordered_set>

#include "frame/old_command_ids.h"

namespace {

// A key with its modifiers; the virtual-key bit does not count.
std::uint32_t KeyStroke(const ShortcutEntry& e) {
  return (std::uint32_t{e.key} << 8) | (e.flags & shortcut_flags::kModifiers);
}

}  // namespace

std::optional<ShortcutTable> MergeShortcutTables(const std::optional<ShortcutTable>& primary,
                                                 const std::optional<ShortcutTable>& secondary, bool remapOldIds) {
  const ShortcutTable none;
  const ShortcutTable& first = primary ? *primary : none;
  const ShortcutTable& second = secondary ? *secondary : none;
  std::unordered_set<std::uint32_t> primaryKeys;
  for (const ShortcutEntry& p : first) primaryKeys.insert(KeyStroke(p));

  // Entries in the order they are offered: the primary ones, then the secondary ones whose key
  // no primary entry uses.
  ShortcutTable offered;
  offered.reserve(first.size() + second.size());
  for (ShortcutEntry e : first) {
    if (remapOldIds) e.command = static_cast<std::uint16_t>(TranslateOldCommandId(e.command));
    offered.push_back(e);
  }
  for (const ShortcutEntry& e : second)
    if (e.key != 0 && !primaryKeys.contains(KeyStroke(e))) offered.push_back(e);
  // Ordered by command id, the first entry offered for a command id winning.
  std::stable_sort(offered.begin(), offered.end(),
                   [](const ShortcutEntry& a, const ShortcutEntry& b) { return a.command < b.command; });
  offered.erase(std::unique(offered.begin(), offered.end(),
                            [](const ShortcutEntry& a, const ShortcutEntry& b) { return a.command == b.command; }),
                offered.end());
  if (offered.empty()) return std::nullopt;
  return offered;
}
