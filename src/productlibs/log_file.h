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
  // Writes the bytes as they are; false when the file is not open or the write fails. The bytes
  // reach the file at once, unless a Batch is open.
  bool Write(const std::string& bytes);
  // Hands what the buffer holds to the file; false when that fails.
  bool Flush();
  void Close();

  // The log of the running operation, while it is open: the one MarkAsRunLog was last called on.
  // Lines that come from elsewhere in the run (the messages of a quiet run) go into it, in order
  // with the operation's own.
  void MarkAsRunLog();
  static TavoraLogFile* RunLog();

  // While a batch lives, lines are kept in the buffer and reach the file when it is full, when
  // the batch ends (on every path) or at Flush: one write for many lines of a long step, whose
  // lines are all out once the step is over.
  class Batch {
   public:
    explicit Batch(TavoraLogFile* log) : log_(log) {
      if (log_) ++log_->batches_;
    }
    ~Batch() {
      if (log_ && --log_->batches_ == 0) log_->Flush();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    TavoraLogFile* log_;
  };

 private:
  bool Opened(std::FILE* file);

  std::FILE* file_ = nullptr;
  int batches_ = 0;
};
