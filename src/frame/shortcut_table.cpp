#include "frame/shortcut_table.h"

#include "frame/old_command_ids.h"
#include "productlibs/bli_caear.h"

std::optional<ShortcutTable> MergeShortcutTables(const std::optional<ShortcutTable>& primary,
                                                 const std::optional<ShortcutTable>& secondary, bool remapOldIds) {
  ShortcutTable first = primary.value_or(ShortcutTable{});
  ShortcutTable second = secondary.value_or(ShortcutTable{});
  for (ShortcutEntry& s : second) {
    for (const ShortcutEntry& p : first) {
      if (p.key == s.key && (p.flags & shortcut_flags::kModifiers) == (s.flags & shortcut_flags::kModifiers)) {
        s.flags = 0;
        s.key = 0;
        break;
      }
    }
  }
  bliCAEAR<ShortcutEntry> merged;
  auto byCommand = [](const ShortcutEntry& a, const ShortcutEntry& b) {
    return a.command < b.command ? -1 : a.command > b.command ? 1 : 0;
  };
  for (ShortcutEntry e : first) {
    if (remapOldIds) e.command = static_cast<std::uint16_t>(TranslateOldCommandId(e.command));
    merged.InsSort(std::move(e), byCommand);
  }
  for (ShortcutEntry e : second)
    if (e.key != 0) merged.InsSort(std::move(e), byCommand);
  if (merged.IsEmpty()) return std::nullopt;
  return ShortcutTable(merged.begin(), merged.end());
}
