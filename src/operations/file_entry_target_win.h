// Where a saved file entry is set: the folder of its folder type and its stored path.
#pragma once

#include <cstddef>
#include <string>

class TavoraManage;
struct FileEntryHead;

// The staging copy beside a target: ".( -_- ﾒ )" and room for a counter. A target leaves room
// for it (FitsPathLimits) or is refused.
constexpr std::size_t kStagingSuffixCharacters = 10 + 3;

// The destination of `head`: the folder of its folder type followed by its stored path, or, for
// an entry of an old-version file (`oldEntry`, which carries no folder type), the common
// documents folder followed by its path. The path is not checked here.
std::string FileEntryTargetPath(TavoraManage& manage, const FileEntryHead& head, bool oldEntry);
