// The conversions through iconv (native builds: tools, tests, benchmarks).
#include <cerrno>

#include <iconv.h>

#include "core/encoding.h"

namespace text {

namespace {

// An iconv conversion, closed on every path.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (*this) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  explicit operator bool() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; false at the first sequence without a mapping, unless `replacement`
  // is given, which then stands for that byte.
  bool Run(std::string_view in, std::string& out, const char* replacement = nullptr) {
    char* from = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buffer[4096];
    while (left) {
      char* to = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t rc = iconv(cd_, &from, &left, &to, &room);
      out.append(buffer, to);
      if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      if (!replacement) return false;
      out += replacement;
      ++from;
      --left;
    }
    char* to = buffer;
    std::size_t room = sizeof buffer;
    if (iconv(cd_, nullptr, nullptr, &to, &room) == static_cast<std::size_t>(-1)) return false;
    out.append(buffer, to);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  Converter cd("CP932", "UTF-8");
  std::string out;
  if (!cd || !cd.Run(utf8, out)) return std::nullopt;
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  Converter cd("UTF-8", "CP932");
  if (!cd) return std::string(cp932);
  std::string out;
  cd.Run(cp932, out, "?");
  return out;
}

std::optional<std::u16string> Cp932ToUtf16(std::string_view cp932) {
  Converter cd("UTF-16LE", "CP932");
  std::string bytes;
  if (!cd || !cd.Run(cp932, bytes)) return std::nullopt;
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return out;
}

}  // namespace text
