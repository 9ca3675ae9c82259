// What the tools (mntcheck, framedump, defgen) share at their edges: the arguments they read and
// the text they print. Inside, every text is CP932, as in the program.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tool {

// The arguments after the program's name, as CP932 texts: on Windows from the UTF-16 command
// line, whatever the system's code page; natively as given (the bytes the system names files
// with). An argument CP932 cannot hold exactly would name another file, or none: nothing then,
// after a line on the error output that names it.
std::optional<std::vector<std::string>> Arguments(const char* tool, int argc, char** argv);

// An argument as CP932 text, to be shown: natively the terminal's UTF-8 converted where CP932
// holds it, as given where not; on Windows it already is.
std::string ArgumentText(const std::string& argument);

// Writes CP932 text to `stream` so that its reader sees the characters: on Windows a console
// gets wide text (WriteConsoleW, whatever code page the console has), a pipe or a file the CP932
// bytes; natively the text goes out in the locale's character set (terminal_text.h).
void Write(std::FILE* stream, const std::string& cp932);

}  // namespace tool
