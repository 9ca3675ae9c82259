// The registry step of an undo: the snapshot's registry data read whole and checked before
// anything changes (prepare); the version key made what it holds, in one pass (apply).
#pragma once

#include <string>
#include <vector>

#include "productlibs/registry_section.h"

class TavoraLogFile;

// The registry data of the snapshot's environment file `environmentPath`: the records of the
// key `appKeyPath`, the version key's own first. Throws UndoRefusal when the section is missing
// or unsound, or holds another key's data.
std::vector<RegistryKeyRecord> ReadSnapshotRegistry(const std::string& environmentPath, const std::string& appKeyPath);

// Makes the key `appKeyPath` (below HKEY_CURRENT_USER) hold exactly `keys` (keys[0] the version key
// itself, the others by their path below it): keys and values that are not in the snapshot are
// deleted, the snapshot's values written where they differ. Values named in `kept` ("\System\name",
// values the snapshot could not hold) and names CP932 cannot hold are left as they are. A protected
// value is written, or deleted, only when its handler lets a set write it. Each change gives a log
// line; false when a change failed (the others are still made).
bool SetVersionKeyBack(const std::string& appKeyPath, const std::vector<RegistryKeyRecord>& keys,
                       const std::vector<std::string>& kept, TavoraLogFile* log);
