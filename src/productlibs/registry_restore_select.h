// Which values of an environment file's registry data the registry restore writes for one group.
//
// Key paths are relative to the version key and begin with a backslash ("\System\Colors"); the
// version key itself is "". A value belongs to the group "\System" when its key is \System or
// lies below it. Of the group's values the restore writes:
//   - selection 2 (the equipment's registry data as a whole): every one;
//   - otherwise, when the item list is not empty: those the items name. An item names a key when
//     the file holds a key of that path (a trailing backslash is ignored), and then takes that
//     key's values and those of every key below it; otherwise it names the value of that name in
//     its parent key;
//   - otherwise (an empty list): every one when the filter result is 1 (the whole group is
//     meant), none for any other filter result.
// Paths and names are compared without regard to letter case, as the registry compares them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "productlibs/registry_section.h"

// The records of a registry section, as its reader gives them.
using RestoreValueRecord = RegistryValueRecord;
using RestoreKeyRecord = RegistryKeyRecord;

// Selected values as (key index, value index), in the file's order, each once.
using RestoreSelection = std::vector<std::pair<std::size_t, std::size_t>>;

RestoreSelection SelectRestoreValues(const std::vector<RestoreKeyRecord>& keys, const std::string& groupPath,
                                     const std::vector<std::string>& items, std::uint32_t selection, int filter);

// The item text of a value: its key's path, a backslash and its name ("\System\Admin String").
std::string RestoreItemText(const std::string& keyPath, const std::string& valueName);
// Whether `path` is `base` or lies below it.
bool IsKeyAtOrBelow(const std::string& path, const std::string& base);
