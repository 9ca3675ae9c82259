// The conversion record of one file of a set: where it came from, where it goes, the temporary
// file that holds its new content, and what is to be done with it.
#pragma once

#include <string>

class BFL_CFileCnvInfo {
 public:
  enum Operation { OpeNone = 0, OpeCopy = 1, OpeRename = 2 };

  const std::string& GetOrgPath() const { return orgPath_; }
  const std::string& GetNewPath() const { return newPath_; }
  const std::string& GetTempPathA() const { return tempPath_; }
  Operation GetOperation() const { return operation_; }

  void SetOrgPath(std::string path) { orgPath_ = std::move(path); }
  void SetNewPath(std::string path) { newPath_ = std::move(path); }
  void SetTempPath(std::string path) { tempPath_ = std::move(path); }
  void SetOperation(Operation operation) { operation_ = operation; }

 private:
  std::string orgPath_, newPath_, tempPath_;
  Operation operation_ = OpeNone;
};
