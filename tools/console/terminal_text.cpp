#include "terminal_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "core/encoding.h"
#include "core/text.h"

namespace {

bool IsOneOf(const std::string& codeset, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (::strcasecmp(codeset.c_str(), name) == 0) return true;
  return false;
}

}  // namespace

TerminalText::TerminalText() {
  std::setlocale(LC_CTYPE, "");
  const char* set = ::nl_langinfo(CODESET);
  const std::string codeset = set ? set : "";
  if (codeset.empty() || IsOneOf(codeset, {"UTF-8", "utf8", "ANSI_X3.4-1968", "ASCII", "US-ASCII"})) return;
  if (IsOneOf(codeset, {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"})) {
    form_ = Form::Cp932;
    return;
  }
  const iconv_t converter = ::iconv_open(codeset.c_str(), "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return;  // unknown to the converter: UTF-8
  converter_ = converter;
  form_ = Form::Converted;
}

TerminalText::~TerminalText() {
  if (converter_) ::iconv_close(static_cast<iconv_t>(converter_));
}

std::string TerminalText::operator()(const std::string& cp932) const {
  switch (form_) {
    case Form::Utf8: return text::Cp932ToUtf8(cp932);
    case Form::Cp932: return cp932;
    case Form::Converted: break;
  }
  // Character by character, so that one the set lacks becomes "?" and the rest still shows.
  const iconv_t converter = static_cast<iconv_t>(converter_);
  std::string out;
  char buffer[16];
  for (std::size_t at = 0; at < cp932.size();) {
    const std::size_t length = text::CharLength(cp932, at);
    char* in = const_cast<char*>(cp932.data() + at);
    std::size_t inLeft = length, outLeft = sizeof buffer;
    char* next = buffer;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(converter, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      out += '?';
    } else {
      out.append(buffer, next);
      // Any shift sequence the set needs to end in its initial state.
      std::size_t flushLeft = sizeof buffer;
      next = buffer;
      if (::iconv(converter, nullptr, nullptr, &next, &flushLeft) != static_cast<std::size_t>(-1)) out.append(buffer, next);
    }
    at += length;
  }
  return out;
}
