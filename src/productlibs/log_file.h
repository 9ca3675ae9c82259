// The text file a set or an initialise writes its log into ("Tavora_log.csv"): created anew,
// written line by line, closed when the object goes.
#pragma once

#include <cstdio>
#include <string>

class TavoraLogFile {
 public:
  TavoraLogFile() = default;
  ~TavoraLogFile() { Close(); }
  TavoraLogFile(const TavoraLogFile&) = delete;
  TavoraLogFile& operator=(const TavoraLogFile&) = delete;

  // Creates the file (an existing one is emptied); false when it cannot be created.
  bool Create(const std::string& path);
  // Opens an existing log to add lines at its end; false when it cannot be opened.
  bool Append(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // Writes the bytes as they are; false when the file is not open or the write fails.
  bool Write(const std::string& bytes);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};
