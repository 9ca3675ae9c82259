// Classification of an environment information file by its standard head.
#pragma once

#include <string>

#include "productlibs/std_head.h"

enum EnvironmentFileKind {
  kEnvironmentUnusable = -1,
  kEnvironmentCurrent = 0,
  kEnvironmentStandard = 1,  // older standard format "PLXSTD"
  kEnvironment2008 = 2,      // older 2008 format, converted on the way
};

// `versionText` is the version the file is checked against (major "." minor), `fileVersion`
// receives the head's version as "%d.%02d".
EnvironmentFileKind ClassifyEnvironmentHead(const BFL_StdHead& head, const std::string& versionText,
                                            std::string& fileVersion);
