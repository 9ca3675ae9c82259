// The page that ends the initialise function.
#pragma once

#include <string>

#include "win/property_page.h"

class CSysInitPage : public win::PropertyPage {
 public:
  CSysInitPage();
  const std::string& Description() const { return description_; }

 protected:
  void DoDataExchange(win::DataExchange& dx) override;
  // Chooses the initialisation file each time the page window is made.
  bool OnInitDialog() override;
  bool OnWizardFinish() override;

 private:
  std::string description_;
};
