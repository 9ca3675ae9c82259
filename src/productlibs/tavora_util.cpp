#include "productlibs/tavora_util.h"

#include <cstdio>

#include "core/text.h"
#include "productlibs/log_file.h"

std::string BFL_CTavoraUtil::FormatLogLine(const std::tm& t, std::string_view text) {
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  // CR, LF, comma and double quote are never trail bytes of CP932, so they are looked at byte
  // by byte. Bytes that are no CP932 text (control bytes, a lead byte without its trail byte,
  // undefined single bytes) are written as \xNN, so that the line names the whole text and the
  // log stays valid CP932.
  std::string field;
  bool quote = false;
  auto escape = [&](unsigned char b) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    field += hex;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') {
      field += ' ';
    } else if (c == '"') {
      field += "\"\"";
      quote = true;
    } else if (text::IsLeadByte(b)) {
      const unsigned char trail = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
      if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)) {
        field += c;
        field += text[++i];
      } else {
        escape(b);
      }
    } else if (b < 0x20 || b == 0x7F || b == 0x80 || b == 0xA0 || b >= 0xFD) {
      escape(b);
    } else {
      if (c == ',') quote = true;
      field += c;
    }
  }
  if (quote) field = "\"" + field + "\"";
  return std::string(stamp) + "," + field + "\r\n";
}

bool BFL_CTavoraUtil::LogOutput(TavoraLogFile* log, std::string_view text) {
  if (!log || !log->IsOpen()) return false;
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return log->Write(FormatLogLine(local, text));
}
