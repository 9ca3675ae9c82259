#include "productlibs/tavora_util.h"

#include <cstdio>

#include "productlibs/log_file.h"

std::string BFL_CTavoraUtil::FormatLogLine(const std::tm& t, std::string_view text) {
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  // CR, LF, comma and double quote are never trail bytes of CP932, so a byte scan is safe.
  std::string field;
  bool quote = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      field += ' ';
    } else if (c == '"') {
      field += "\"\"";
      quote = true;
    } else {
      if (c == ',') quote = true;
      field += c;
    }
  }
  if (quote) field = "\"" + field + "\"";
  return std::string(stamp) + "," + field + "\r\n";
}

void BFL_CTavoraUtil::LogOutput(TavoraLogFile* log, std::string_view text) {
  if (!log || !log->IsOpen()) return;
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  log->Write(FormatLogLine(local, text));
}
