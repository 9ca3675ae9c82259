#include "reg_file.h"

#include <optional>

#include "core/encoding.h"
#include "core/text.h"

namespace {

// Registry value types (the numbers of the Windows registry).
constexpr std::uint32_t kString = 1, kDword = 4;

// Hex data lines are wrapped as the registry editor wraps them.
constexpr std::size_t kWrapColumn = 76;

std::u16string Ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// A key or name from the file, checked: CP932, no control character, nothing that closes its
// brackets or quotes in a way the editor would read otherwise.
std::optional<std::u16string> Checked(const std::string& s, std::string_view forbidden) {
  if (text::FindAnyOf(s, forbidden) != std::string::npos) return std::nullopt;
  for (const char ch : s)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return std::nullopt;
  return text::Cp932ToUtf16(s);
}

// A key path below the version key or the version key's own: components that are not empty.
bool SoundKeyPath(std::string_view path) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t slash = text::Find(path, '\\', at);
    if (slash == at) return false;  // an empty component (also a leading or doubled backslash)
    if (slash == std::string_view::npos) return at < path.size();
    at = slash + 1;
  }
}

std::u16string Quoted(const std::u16string& s) {
  std::u16string out = u"\"";
  for (char16_t c : s) {
    if (c == u'\\' || c == u'"') out += u'\\';
    out += c;
  }
  return out + u"\"";
}

std::u16string HexData(std::u16string prefix, const std::vector<std::uint8_t>& bytes) {
  static const char16_t kHex[] = u"0123456789abcdef";
  std::u16string out = prefix;
  std::size_t column = prefix.size();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) {
      out += u',';
      ++column;
      if (column >= kWrapColumn) {
        out += u"\\\r\n  ";
        column = 2;
      }
    }
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
    column += 2;
  }
  return out;
}

std::vector<std::uint8_t> Utf16Bytes(const std::u16string& s) {
  std::vector<std::uint8_t> out;
  for (char16_t c : s) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

}  // namespace

RegFileWriter::RegFileWriter(ByteSink& out) : out_(out) {
  const std::uint8_t mark[] = {0xFF, 0xFE};
  out_.Write(mark, sizeof mark);
  Line(u"Windows Registry Editor Version 5.00");
}

void RegFileWriter::Line(const std::u16string& line) {
  const std::vector<std::uint8_t> bytes = Utf16Bytes(line + u"\r\n");
  out_.Write(bytes.data(), bytes.size());
}

bool RegFileWriter::Key(const std::string& appKeyPath, const std::string& relativePath, std::string& error) {
  const std::string full = appKeyPath + relativePath;
  if (!text::StartsWithNoCase(full, kRegFileRoot) || !SoundKeyPath(full)) {
    error = "the key \"" + full + "\" does not lie below HKEY_CURRENT_USER\\" + kRegFileRoot;
    return false;
  }
  const std::optional<std::u16string> key = Checked(full, "[]");
  if (!key) {
    error = "the key \"" + full + "\" holds a character a .reg file cannot hold";
    return false;
  }
  Line(u"");
  Line(u"[HKEY_CURRENT_USER\\" + *key + u"]");
  return true;
}

bool RegFileWriter::Value(const RegistryValueRecord& value, std::string& error) {
  const std::optional<std::u16string> name = Checked(value.name, "");
  if (!name) {
    error = "the value name \"" + value.name + "\" holds a character a .reg file cannot hold";
    return false;
  }
  const std::u16string left = value.name.empty() ? u"@=" : Quoted(*name) + u"=";
  const auto& data = value.data;

  if (value.type == kDword && data.size() == 4) {
    const std::uint32_t v = bytes::GetU32(data.data());
    Line(left + Ascii(text::Format("dword:%08x", v)));
    return true;
  }
  if (value.type == 3) {  // REG_BINARY
    Line(HexData(left + u"hex:", data));
    return true;
  }
  if (value.type == kString || value.type == 2 || value.type == 7) {
    // Strings are stored as the set writes them: the CP932 bytes become UTF-16, terminators and all.
    std::optional<std::u16string> wide = text::Cp932ToUtf16(std::string(data.begin(), data.end()));
    if (!wide) {
      error = "the value \"" + value.name + "\" holds a text that is no CP932";
      return false;
    }
    // A text stored without its terminator is given one, as the set gives it one.
    if (!wide->empty() && wide->back() != u'\0') wide->push_back(u'\0');
    // One text with one terminator, and nothing that would end the line: the quoted form.
    const std::size_t zero = wide->find(u'\0');
    if (value.type == kString && zero != std::u16string::npos && zero + 1 == wide->size() &&
        wide->find_first_of(u"\r\n") == std::u16string::npos) {
      Line(left + Quoted(wide->substr(0, zero)));
      return true;
    }
    Line(HexData(left + Ascii(text::Format("hex(%x):", value.type)), Utf16Bytes(*wide)));
    return true;
  }
  Line(HexData(left + Ascii(text::Format("hex(%x):", value.type)), data));
  return true;
}

void RegFileWriter::Comment(const std::string& cp932) {
  std::string clean = cp932;
  for (char& ch : clean)
    if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
  Line(u"; " + text::Cp932ToUtf16(clean).value_or(u"?"));
}

void RegFileWriter::Finish() { Line(u""); }
