// Renders a report of ReadMntFile as text, in CP932 like every text of the program. Texts from
// the file are shown between quotes, with control bytes and bytes that are no CP932 character
// escaped as \xNN, so that nothing in a file can disturb the terminal.
#pragma once

#include <string>
#include <string_view>

#include "mnt_reader.h"

struct MntPrintOptions {
  bool contents = true;  // registry values and file entries; false prints head, sections and problems
};

std::string FormatMntReport(const MntFileReport& report, const MntPrintOptions& options = {});

// A text from the file made safe to print (see above), without quotes.
std::string EscapeForDisplay(std::string_view cp932);

// "2026-12-15 12:04:03 UTC" for seconds since 1970.
std::string FormatUtcTime(std::int64_t secondsSince1970);
