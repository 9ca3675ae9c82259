// File helpers of the support library, by CP932 path.
#pragma once

#include <string>
#include <vector>

// -1 when nothing exists at the path, 0 for a file, 1 for a folder.
int lfileCheckPath(const std::string& path);
// Creates every missing level of the folder; non-zero when the folder exists afterwards.
int lfileCreateSubDir(const std::string& path);
// The same, adding each level it made to `made` (from the top down), so that a caller can take
// them away again.
int lfileCreateSubDir(const std::string& path, std::vector<std::string>* made);
// Raises the product's standard error; does not return.
[[noreturn]] void lsysThrowStandard(int code, const std::string& sourceName);
