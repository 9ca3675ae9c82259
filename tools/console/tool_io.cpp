#include "tool_io.h"

#ifdef _WIN32
#include <algorithm>

#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include "win/handle.h"
#include "win/wide.h"
#else
#include "core/encoding.h"
#include "terminal_text.h"
#endif

namespace tool {

#ifdef _WIN32

std::optional<std::vector<std::string>> Arguments(const char* tool, int, char**) {
  std::vector<std::string> args;
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!wide) return args;
  win::LocalMemory owner(wide);
  for (int i = 1; i < n; ++i) {
    std::optional<std::string> exact = win::ExactCp932(wide[i]);
    if (!exact) {
      Write(stderr, std::string(tool) + ": " + win::Narrow(wide[i]) +
                        ": the name has characters that CP932 cannot hold (shown as ?)\n");
      return std::nullopt;
    }
    args.push_back(std::move(*exact));
  }
  return args;
}

std::string ArgumentText(const std::string& argument) { return argument; }

void Write(std::FILE* stream, const std::string& cp932) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    std::fwrite(cp932.data(), 1, cp932.size(), stream);
    return;
  }
  // A console shows its own code page's bytes, which the C runtime's conversions garble; its
  // wide text it shows as it is. What the stream still buffers goes first.
  std::fflush(stream);
  const std::wstring wide = win::Wide(cp932);
  for (std::size_t at = 0; at < wide.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data() + at, chunk, &written, nullptr) || written == 0) return;
    at += written;
  }
}

#else

std::optional<std::vector<std::string>> Arguments(const char*, int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::string ArgumentText(const std::string& argument) { return text::Utf8ToCp932(argument).value_or(argument); }

void Write(std::FILE* stream, const std::string& cp932) {
  static const TerminalText terminal;
  const std::string shown = terminal(cp932);
  std::fwrite(shown.data(), 1, shown.size(), stream);
}

#endif

}  // namespace tool
