// Renders a report of ReadMntFile as text, in CP932 like every text of the program. Texts from
// the file are shown between quotes, with control bytes and bytes that are no CP932 character
// escaped as \xNN, so that nothing in a file can disturb the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mnt_reader.h"

struct MntPrintOptions {
  bool contents = true;  // registry values and file entries; false prints head, sections and problems
};

std::string FormatMntReport(const MntFileReport& report, const MntPrintOptions& options = {});

// A text from the file made safe to print (see above), without quotes around it. Quotes inside
// are escaped too, unless `quotes` is false (for texts that are no quoted strings).
std::string EscapeForDisplay(std::string_view cp932, bool quotes = true);

// The name of a folder type ("Work", "ProgramFiles", "CommonAppData", ...), or none for a type
// the product does not know.
const char* FolderTypeName(std::uint8_t type);
// The folder an entry is set into, by name: its folder type's, "Type<n>" for an unknown type,
// and "CommonDocument" for an entry without a type (older files, which a set puts there).
std::string FolderLabel(const std::optional<std::uint8_t>& folderType);

// A path as the system takes it (CP932 on Windows, the bytes given, UTF-8, natively) as CP932, to
// show it and to measure it against the limits of the file functions.
std::string SystemPathAsCp932(const std::string& path);

// "2026-12-15 12:04:03 UTC" for seconds since 1970.
std::string FormatUtcTime(std::int64_t secondsSince1970);
