// Where a help request (F1, or the Help command 0xE146) goes. The application installs the
// handler; dialogs and the wizard sheet only forward to it.
#pragma once

namespace win {

constexpr int kHelpCommand = 0xE146;  // ID_HELP

using HelpHandler = void (*)();
void SetHelpHandler(HelpHandler handler);
// Calls the installed handler, if any.
void RequestHelp();

}  // namespace win
