#include "productlibs/log_file.h"

#ifdef _WIN32
#include "win/wide.h"
#endif

namespace {
// Room for the lines of many files between two writes of a batch.
constexpr std::size_t kBufferSize = 64 * 1024;
TavoraLogFile* g_runLog = nullptr;
}  // namespace

void TavoraLogFile::MarkAsRunLog() {
  if (file_) g_runLog = this;
}

TavoraLogFile* TavoraLogFile::RunLog() { return g_runLog; }

bool TavoraLogFile::Opened(std::FILE* file) {
  file_ = file;
  if (!file_) return false;
  std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
  return true;
}

bool TavoraLogFile::Create(const std::string& path) {
  Close();
#ifdef _WIN32
  return Opened(_wfopen(win::Wide(path).c_str(), L"wb"));
#else
  return Opened(std::fopen(path.c_str(), "wb"));
#endif
}

bool TavoraLogFile::Append(const std::string& path) {
  Close();
#ifdef _WIN32
  return Opened(_wfopen(win::Wide(path).c_str(), L"ab"));
#else
  return Opened(std::fopen(path.c_str(), "ab"));
#endif
}

bool TavoraLogFile::Write(const std::string& bytes) {
  if (!file_) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return false;
  // Outside a batch, a line must survive a crash of whatever follows it.
  return batches_ > 0 || Flush();
}

bool TavoraLogFile::Flush() { return file_ && std::fflush(file_) == 0; }

void TavoraLogFile::Close() {
  if (g_runLog == this) g_runLog = nullptr;
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
