// The tools' CP932 text in the encoding a terminal of this system expects (natively; on Windows
// tool::Write writes wide text to a console). The locale's character set (LC_CTYPE) decides:
// UTF-8 where it says UTF-8, and also for the plain C locale (ASCII), where UTF-8 is what a
// terminal most likely shows; CP932 as it is where it says Shift_JIS; any other set through the
// system's converter, with "?" for a character that set lacks.
#pragma once

#include <string>

class TerminalText {
 public:
  // Reads the locale from the environment (setlocale(LC_CTYPE, "")).
  TerminalText();
  ~TerminalText();
  TerminalText(const TerminalText&) = delete;
  TerminalText& operator=(const TerminalText&) = delete;

  std::string operator()(const std::string& cp932) const;

 private:
  enum class Form { Utf8, Cp932, Converted } form_ = Form::Utf8;
  void* converter_ = nullptr;  // natively an iconv_t from CP932 to the locale's set
};
