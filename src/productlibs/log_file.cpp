#include "productlibs/log_file.h"

#ifdef _WIN32
#include "win/wide.h"
#endif

bool TavoraLogFile::Create(const std::string& path) {
  Close();
#ifdef _WIN32
  file_ = _wfopen(win::Wide(path).c_str(), L"wb");
#else
  file_ = std::fopen(path.c_str(), "wb");
#endif
  return file_ != nullptr;
}

bool TavoraLogFile::Append(const std::string& path) {
  Close();
#ifdef _WIN32
  file_ = _wfopen(win::Wide(path).c_str(), L"ab");
#else
  file_ = std::fopen(path.c_str(), "ab");
#endif
  return file_ != nullptr;
}

bool TavoraLogFile::Write(const std::string& bytes) {
  if (!file_) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return false;
  return std::fflush(file_) == 0;  // a log must survive a crash of the step that follows
}

void TavoraLogFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
