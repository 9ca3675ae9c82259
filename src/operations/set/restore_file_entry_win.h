// Staging one file entry of the file data section, the part of a set (or an initialise) that
// prepares it.
#pragma once

#include <vector>

#include "operations/set/set_plan.h"
#include "planox_equipment.h"

class BFL_CTavoraRestoreZentor;
class FileDataSectionReader;
class FileDataStep;
class TavoraLogFile;
class TavoraManage;

// Stages the next entry of `reader` (`context`: the older line's conversion, or none); `step`
// holds what the entries of one section share. With `initialise` the entry is staged whether it
// is selected or not.
PrepareOutcome RestoreFileEntry(TavoraManage& manage, FileDataSectionReader& reader, FileDataStep& step,
                                BFL_CTavoraRestoreZentor* context, bool initialise, TavoraLogFile* log,
                                const std::vector<PLANOX_EquipmentConvFilePath>* converters);
