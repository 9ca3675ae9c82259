// Where a saved file entry is set: the folder of its folder type and its stored path. The set,
// its preview, the initialise and the undo snapshots all take an entry's destination from here,
// and the set and its preview whether the entry is set at all.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "operations/staging/safe_relative_path.h"
#include "productlibs/wild_match.h"

struct FileEntryHead;
class TavoraManage;

// The destination of `head`: the folder of its folder type followed by its stored path, or, for
// an entry of an old-version file (`oldEntry`, which carries no folder type), the common
// documents folder followed by its path. Nothing when the entry must not be followed: a stored
// path that could leave its folder, a folder that is not a full path ending with a backslash
// (folder type 0 without a work folder, or one that could not be made; an unknown folder type),
// which would make the destination depend on the current folder, or a destination too long for
// the staging copy beside it.
std::optional<std::string> ResolveFileEntryTarget(TavoraManage& manage, const FileEntryHead& head, bool oldEntry);

// Whether a set leaves the destination of a decoded entry as it is when no converter took the
// entry: an empty entry of the older standard line (only a converter would make a file of it),
// or, in a file of another format, a frame or password file of this product, which the frame data
// and password steps set. `startsWithStandardHead` is asked only about such a file.
bool SetLeavesEntryAlone(bool olderLine, const FileEntryHead& head, const std::function<bool()>& startsWithStandardHead);

// The full patterns of the selected file items (manage.selectedFileItems), without a leading
// backslash, prepared for matching the many entries of one pass (the folders they name may
// change with the registry data).
WildPatternSet SelectedFiles(TavoraManage& manage);
// Whether `path` is among the selected file items.
bool IsSelectedFile(TavoraManage& manage, const std::string& path);
