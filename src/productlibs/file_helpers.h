// File helpers of the support library, by CP932 path.
#pragma once

#include <string>

// -1 when nothing exists at the path, 0 for a file, 1 for a folder.
int lfileCheckPath(const std::string& path);
// Creates every missing level of the folder; non-zero when the folder exists afterwards.
int lfileCreateSubDir(const std::string& path);
// Raises the product's standard error; does not return.
[[noreturn]] void lsysThrowStandard(int code, const std::string& sourceName);
