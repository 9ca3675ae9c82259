// The file data step of an initialise: the initialisation file checked whole and its files staged
// beside their targets (prepare), put in place as a set's are (apply: PutStagedFilesInPlace), and
// what that would change (preview).
#pragma once

class PreviewReport;
struct SetRun;
class TavoraManage;

// The initialisation file's file data, staged before anything changes; false when the file
// cannot be used, after its message. `kind`: what CheckEnvironmentFile made of the file.
bool PrepareInitFile(TavoraManage& manage, SetRun& run, int kind);
void PreviewInitFileData(TavoraManage& manage, PreviewReport& report, bool& ok);
