// The two exceptions that travel inside the program. Neither may end the process: the operation
// that started the work catches it and turns it into its failure.
#pragma once

#include <stdexcept>
#include <string>

// The product library's standard error (raised by lsysThrowStandard and by the libraries' helpers).
class StandardError : public std::runtime_error {
 public:
  StandardError(int code, const std::string& source)
      : std::runtime_error("standard error " + std::to_string(code) + " in " + source), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// The archive's end-of-data error: a stored record ends before its last field.
class ArchiveEndOfData : public std::runtime_error {
 public:
  explicit ArchiveEndOfData(const std::string& what = "unexpected end of archive data") : std::runtime_error(what) {}
};
