// A preview of a set or an initialise (/preview): what the operation would change, written to
// "Tavora_preview.csv" beside the log; nothing else is changed. The exit code says whether
// anything would change.
#pragma once

class TavoraManage;

bool PreviewRestore(TavoraManage& manage);
bool PreviewInitialize(TavoraManage& manage);
