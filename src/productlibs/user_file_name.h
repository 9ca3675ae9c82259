// File names formed from the user's name.
#pragma once

#include <string>

// A file name (without extension) that is safe whatever `userName` holds: characters that a file
// name cannot carry become '_', a trailing dot or space is dropped, reserved device names get a
// '_' in front, and an empty result becomes "user". At most 64 bytes, cut on a character boundary.
std::string SafeFileNameFromUserName(const std::string& userName);

// The current user's name made safe as above; non-zero on success, zero when the system gives no
// name or one that CP932 cannot hold exactly (it would become another user's name). `prefix`, `folder` and the
// list are accepted for the library's signature and not needed to form the name.
int blibCreateFileNameFromUserName(std::string& out, const std::string& prefix, const std::string& folder,
                                   const void* none);
