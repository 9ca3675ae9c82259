// The name of the user this process runs as, as the system gives it.
#pragma once

#include <string>

namespace win {

// GetUserNameW's answer; empty when the system gives none. Files are named after it (the frame
// and password files): turn it into CP932 with ExactCp932 only.
std::wstring UserNameW();

}  // namespace win
