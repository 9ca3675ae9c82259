// How a page's Finish runs its operation (initialise, save, set or undo).
#pragma once

#include <windows.h>

#include <functional>

namespace wizard {

// Runs the operation of `function` (1 initialise, 2 save, 3 set, 4 undo) and gives its result.
//
// In a run with parameters it runs here under the wait cursor and shows nothing more than it
// ever did. Otherwise it runs on a worker thread while this thread shows a progress window owned
// by `owner` (the wizard) and keeps every window of the program answering; the messages and
// questions of the operation come up as they always did, shown by this thread, and the operation
// waits for the answer. A save can be cancelled in that window: it stops at its next file.
bool RunPageOperation(HWND owner, int function, const std::function<bool()>& operation);

}  // namespace wizard
