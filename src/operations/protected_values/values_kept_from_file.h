// The registry values that a set does not simply take from an environment file: those it never
// takes from a file, and the protected items, which only their force handlers may write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "operations/protected_values/force_handlers.h"

// The registry values a set never takes from the file: "Default Directories" stays the user's,
// and a value that names a file is written by the step that puts that file in place.
inline const std::vector<std::string> kValuesNeverSetFromFile = {
    "\\System\\Default Directories", "\\System\\Secret File Name", "\\General\\Frame Name"};

// The item's own spelling (as above, or a protected item's) when a set never takes the item
// (its text below the version key, in any letter case) from a file as it stands there; nothing
// otherwise. A file made for importing elsewhere (a .reg) leaves these out, or importing it would
// do what the set guards against.
inline std::string_view ValueASetGuards(std::string_view itemText) {
  for (const std::string& never : kValuesNeverSetFromFile)
    if (text::EqualNoCase(itemText, never)) return never;
  for (const char* item : {kWorkPasswordItem, kRandomIdItem})
    if (text::EqualNoCase(itemText, item)) return item;
  return {};
}
