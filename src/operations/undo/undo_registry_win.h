// The registry part of an undo: the version key made what a snapshot holds, in one pass over
// records read whole beforehand.
#pragma once

#include <string>
#include <vector>

#include "productlibs/registry_section.h"

class TavoraLogFile;

// Makes the key `appKeyPath` (below HKEY_CURRENT_USER) hold exactly `keys` (keys[0] the version key
// itself, the others by their path below it): keys and values that are not in the snapshot are
// deleted, the snapshot's values written where they differ. Values named in `kept` ("\System\name",
// values the snapshot could not hold) and names CP932 cannot hold are left as they are. A protected
// value is written, or deleted, only when its handler lets a set write it. Each change gives a log
// line; false when a change failed (the others are still made).
bool SetVersionKeyBack(const std::string& appKeyPath, const std::vector<RegistryKeyRecord>& keys,
                       const std::vector<std::string>& kept, TavoraLogFile* log);
