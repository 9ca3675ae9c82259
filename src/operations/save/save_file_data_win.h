// The file data step of a save: the files the definition file's file items name, read and
// compressed block by block into the file data section.
#pragma once

#include <string>
#include <vector>

#include "definition/definition_data.h"
#include "operations/save/file_items_win.h"

class ByteSink;
class TavoraFileDelayCopy;
class TavoraManage;

// Saves the all-user file beside itself and has the product library bring it up to date; the
// copy is queued on `copies` to put the file back once the step is over. False when it could not
// be copied.
bool BackupAllUserFile(TavoraFileDelayCopy& copies);
// The file items of every equipment of the definition file, as a save takes them; false when the
// definition file cannot be read.
bool CollectSavedFileItems(const TavoraManage& manage, std::vector<FileDataItem>& items);
// Adds the file data section to the environment file `file`. The files left out (what the search
// could not hold and what could not be read) are added to `leftOut`. False when the definition
// file cannot be read, a file changed while it was read, or the user stopped the save.
bool SaveFileData(TavoraManage& manage, const std::string& file, std::vector<LeftOutFile>& leftOut);
// The section's bytes: every file that `patterns` names, into `sink`.
bool WriteFileData(TavoraManage& manage, ByteSink& sink, const std::vector<FileDataItem>& patterns,
                   std::vector<LeftOutFile>& leftOut);
