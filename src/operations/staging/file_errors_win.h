// The words of file errors, as the log of a set, an initialise and an undo gives them.
#pragma once

#include <string>

// The file error's cause number of a system error code.
int FileErrorCause(unsigned long error);
// The text a file error carries in the log, by its cause.
std::string FileExceptionCauseText(int cause);
// A line of the log for a file that `what` ("ﾌｧｲﾙ設定ｴﾗｰ") failed at `path` with the system error
// `error`: "<what> <path> m_cause=<cause><its text>".
std::string FileErrorLogText(const char* what, const std::string& path, unsigned long error);
