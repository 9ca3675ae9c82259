// Handlers for the registry values that a set must not simply overwrite: the work-management
// password ("\System\Admin String") and the installation's identifier ("\System\Randam ID").
// The registry restore calls them before it writes such a value; non-zero lets it write.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "productlibs/force_operate.h"

// The protected items, as item texts below the version key.
inline constexpr const char* kWorkPasswordItem = "\\System\\Admin String";
inline constexpr const char* kRandomIdItem = "\\System\\Randam ID";

// Whether an item text names a protected item, in any letter case: tools that show registry values
// never show theirs.
inline bool IsProtectedRegistryItem(std::string_view itemText) {
  return text::EqualNoCase(itemText, kWorkPasswordItem) || text::EqualNoCase(itemText, kRandomIdItem);
}

// Fills the handler table with the two handlers below; called once when the product data loads.
void RegisterForceHandlers();

// Writes the file's password when it cannot matter (a command-line run, no or an empty current
// password, the same password) and otherwise asks the user: for a file without a password whether
// to clear the current one, else for the file's password, with retries until it is right or the
// user cancels. A current value that cannot be read as a string is kept.
std::int32_t CheckWorkPassword(const BFL_TAVORA_ForceContext* context);

// Writes the file's value only when the value does not exist yet.
std::int32_t KeepExistingValue(const BFL_TAVORA_ForceContext* context);
