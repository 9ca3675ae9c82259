#include "common/utf8.h"

#ifdef _WIN32
#include <windows.h>

#include "win/wide.h"
#else
#include <cerrno>

#include <iconv.h>
#endif

namespace tools {

#ifdef _WIN32

std::optional<std::string> Utf8ToCp932(const std::string& utf8) {
  if (utf8.empty()) return std::string();
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return win::Narrow(wide);
}

std::string Cp932ToUtf8(const std::string& cp932) {
  const std::wstring wide = win::Wide(cp932);
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

#else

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
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> Utf8ToCp932(const std::string& utf8) {
  if (utf8.empty()) return std::string();
  Converter cd("CP932", "UTF-8");
  if (!cd) return std::nullopt;
  std::string out(utf8.size() * 2, '\0');  // CP932 never needs more bytes than UTF-8
  char* in = const_cast<char*>(utf8.data());
  char* outPtr = out.data();
  std::size_t inLeft = utf8.size(), outLeft = out.size();
  if (iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

std::string Cp932ToUtf8(const std::string& cp932) {
  Converter cd("UTF-8", "CP932");
  if (!cd) return cp932;
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(cp932.data());
  std::size_t inLeft = cp932.size();
  while (inLeft) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    std::size_t rc = iconv(cd.Get(), &in, &inLeft, &o, &oLeft);
    out.append(buffer, o);
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A character without a Unicode mapping: show a replacement and go on.
      out += '?';
      ++in;
      --inLeft;
    }
  }
  return out;
}

#endif

}  // namespace tools
