#include "win/unattended.h"

#include <utility>

namespace win {

namespace {
UnattendedRecorder g_recorder;
}  // namespace

void SetUnattended(UnattendedRecorder recorder) { g_recorder = std::move(recorder); }

bool Unattended() { return static_cast<bool>(g_recorder); }

int UnattendedAnswer(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
    case MB_YESNOCANCEL:
    case MB_CANCELTRYCONTINUE: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

int RecordUnattended(const std::string& text, UINT flags, int answer) {
  if (answer == 0) answer = UnattendedAnswer(flags);
  if (g_recorder) g_recorder(text, flags, answer);
  return answer;
}

}  // namespace win
