#include "operations/manager/unattended_message.h"

std::string UnattendedMessageLogText(std::string_view message, std::string_view answer) {
  std::string line = "ﾒｯｾｰｼﾞ ";
  const std::size_t start = line.size();
  bool lineBreak = false;
  // CR and LF are never trail bytes of CP932: the text is looked at byte by byte.
  for (const char c : message) {
    if (c == '\r' || c == '\n') {
      lineBreak = true;
      continue;
    }
    if (lineBreak && line.size() > start) line += ' ';
    lineBreak = false;
    line += c;
  }
  if (!answer.empty()) {
    line += " 応答:";
    line += answer;
  }
  return line;
}
