// The frame file step of an initialise: the user's frame file deleted (apply), and said so
// (preview).
#pragma once

class PreviewReport;
class TavoraManage;

// True when there is no frame file or it is deleted.
bool DeleteFrameFile(TavoraManage& manage);
void PreviewDeleteFrameFile(TavoraManage& manage, PreviewReport& report);
