// Helpers of the product library for this program.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

class TavoraLogFile;

class BFL_CTavoraUtil {
 public:
  // Prefix of the product's version keys below HKEY_CURRENT_USER, ending with a backslash.
  static std::string GetAppKey() { return "Software\\VEVUDAZ\\PLANOX_T\\"; }

  // Writes one line of the log, stamped with the local time now (see FormatLogLine). Nothing
  // happens without a log. False without a log or when the write fails, which callers may pass
  // over.
  static bool LogOutput(TavoraLogFile* log, std::string_view text);

  // The line form of the log, one CSV record per event:
  //
  //   YYYY/MM/DD hh:mm:ss,<text>CR LF
  //
  // The time is the local time of the event. The text is the caller's CP932 text; line breaks in
  // it become spaces so that every event stays on one line, and a text holding a comma or a double
  // quote is enclosed in double quotes with its quotes doubled, so that a file path with a comma
  // still reads as one field. Bytes that are no CP932 text (control bytes, a lead byte cut off
  // from its trail byte, undefined single bytes) are written as \xNN.
  static std::string FormatLogLine(const std::tm& localTime, std::string_view text);
};
