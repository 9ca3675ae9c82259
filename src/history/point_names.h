// The points of the history: environment files named "yyyymmdd-hhmmss-NN.mnt" by the local time
// they were taken at (the undo snapshots' names, core/dated_name.h), one folder per version. A
// point's time is read from its name. The folder may hold anything else too; only files named as
// points and holding an environment file of this program are points, and only those are ever
// chosen, counted or removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dated_name.h"

namespace history {

constexpr const char* kPointExtension = ".mnt";

// The time of a point named `fileName` ("20240305-143012-00.mnt", the extension in any case);
// nothing for a name of another form.
std::optional<LocalTime> PointTimeOf(std::string_view fileName);

struct Point {
  std::string name;  // the file's name in the folder
  LocalTime time;
  std::uint64_t size = 0;
};

// The points among `names` with their sizes, oldest first.
struct NamedFile {
  std::string name;
  std::uint64_t size = 0;
};
std::vector<Point> PointsAmong(const std::vector<NamedFile>& files);

// The file name for a point taken at `now`: after the newest of `points` (a clock set back still
// gives the newest name), and none that any name of `folderNames` (every file and folder of the
// folder, a staged point's among them) begins with. Nothing when no name is left.
std::optional<std::string> NextPointName(const LocalTime& now, const std::vector<Point>& points,
                                         const std::vector<std::string>& folderNames);

// "yyyy-mm-dd hh:mm:ss", as points are shown.
std::string PointTimeText(const LocalTime& time);

}  // namespace history
