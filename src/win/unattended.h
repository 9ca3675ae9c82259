// An unattended run opens no window at all. While it is unattended, every message box of the
// program is handed to the run's recorder instead of being shown, and takes its answer without
// asking; dialogs, file dialogs and property sheets are cancelled without being shown.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace win {

// Gets what a message box would have shown (CP932 text, its MB_ flags) and the answer it took.
using UnattendedRecorder = std::function<void(const std::string& text, UINT flags, int answer)>;

// From now on the run is unattended and its messages go to `recorder`; an empty one ends that.
void SetUnattended(UnattendedRecorder recorder);
bool Unattended();

// The answer a message box with these buttons takes when nobody is there: the one that changes
// least (OK where there is only OK; otherwise No, Cancel or Abort).
int UnattendedAnswer(UINT flags);

// Hands a message box to the recorder in place of showing it; its answer is `answer`, or
// UnattendedAnswer(flags) when that is 0.
int RecordUnattended(const std::string& text, UINT flags, int answer);

}  // namespace win
