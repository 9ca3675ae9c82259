// The set function's first page: the environment information file to set from. It ends the
// wizard only in a command-line set without a file.
#pragma once

#include <string>

#include "win/property_page.h"

class CSysFromFilePage : public win::PropertyPage {
 public:
  CSysFromFilePage();
  const std::string& Description() const { return description_; }
  // Before the page window exists.
  void SetDescription(std::string text) { description_ = std::move(text); }

 protected:
  void DoDataExchange(win::DataExchange& dx) override;
  LRESULT OnWizardNext() override;
  bool OnWizardFinish() override;
  bool OnCommand(int id, int notifyCode) override;

 private:
  void Browse();
  // The field names a usable environment information file: it becomes the manager's.
  bool CheckFile();

  std::string description_;
  std::string filePath_;
};
