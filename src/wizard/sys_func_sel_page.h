// First page of the wizard: the choice of the function (initialise, save, set or undo).
#pragma once

#include <string>

#include "win/property_page.h"

class CSysFuncSelPage : public win::PropertyPage {
 public:
  CSysFuncSelPage();
  const std::string& Description() const { return description_; }

 protected:
  void DoDataExchange(win::DataExchange& dx) override;
  bool OnSetActive() override;
  // Next: the chosen function's pages replace any earlier ones; nothing chosen keeps the page.
  bool OnKillActive() override;

 private:
  std::string description_;
};
