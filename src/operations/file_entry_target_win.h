// Where a file entry of an environment file's file data section is set.
#pragma once

#include <string>

#include "productlibs/file_data_section.h"

class TavoraManage;

// The destination of `head`: entries of the older layout (without folder types) go to the common
// documents folder, others to the folder of their folder type.
std::string FileEntryTarget(TavoraManage& manage, const FileEntryHead& head, bool olderLayout);
