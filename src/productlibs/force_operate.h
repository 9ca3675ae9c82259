// Registry items of equipment 1 that a set writes with special care, and the handlers that the
// registry restore consults before it writes a protected value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the registry restore hands a force handler; defined with the registry's own types in
// productlibs/force_context_win.h.
struct BFL_TAVORA_ForceContext;

// Non-zero: write the value from the file; zero: leave the current value as it is.
using BFL_TAVORA_ForceHandler = std::int32_t (*)(const BFL_TAVORA_ForceContext* context);

struct BFL_TAVORA_ForceOperate {
  std::string path;                          // item below the version key, with a leading backslash
  std::int32_t force = 0;                    // 1 for an item of a forced group
  BFL_TAVORA_ForceHandler handler = nullptr;  // none for an unprotected item
};

// The table of protected items: item text ("\System\Admin String") to handler. Texts are
// compared without regard to letter case, as the registry compares key paths and value names:
// "\SYSTEM\RANDAM ID" is the same value and finds the same handler.
void RegisterForceHandler(const std::string& itemText, BFL_TAVORA_ForceHandler handler);
BFL_TAVORA_ForceHandler FindForceHandler(const std::string& itemText);
void ClearForceHandlers();

// Whether `item` names the group `prefix` ("\System\") itself: "\System\" or "\System",
// compared without regard to case.
bool NamesWholeGroup(const std::string& item, const std::string& prefix);

// The records of `list` that lie under the group `prefix` ("\System\"), compared without regard
// to case, into `out`; 1 when the whole group is meant (a record names the group itself, with or
// without the closing backslash, or a plain record lies under it, or no record is forced), 2 when
// only the forced records are.
int FilterForceItemsByPrefix(const std::vector<BFL_TAVORA_ForceOperate>& list, const std::string& prefix,
                             std::vector<BFL_TAVORA_ForceOperate>& out);

// Whether a record of `list` reaches the group `prefix` ("\System\"): it names the group itself,
// with or without the closing backslash, or lies under it. Compared without regard to case.
bool ListReachesGroup(const std::vector<BFL_TAVORA_ForceOperate>& list, const std::string& prefix);
