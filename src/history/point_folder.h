// The history folder of one version as a run, the set and the tools see it: its points (files
// named as points that hold an environment file of this program, by their head), and the names
// of everything in it, which a new point's name must not begin with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/point_names.h"

namespace history {

struct PointFolder {
  std::string folder;              // with its trailing separator
  std::vector<Point> points;       // oldest first
  std::vector<std::string> names;  // every file and folder in it, points and strangers alike

  std::string PathOf(const Point& point) const { return folder + point.name; }
};

// Lists `folder` (a full path, with or without its trailing separator); a folder that does not
// exist is empty. Nothing when the folder cannot be read.
std::optional<PointFolder> ListPointFolder(const std::string& folder);

// Whether the file at `path` begins with the head of an environment file of this program.
bool IsOwnEnvironmentFile(const std::string& path);

}  // namespace history
