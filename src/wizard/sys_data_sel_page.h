// The set function's last page: what to set, ticked in a tree of the installed equipments.
#pragma once

#include <string>

#include "win/property_page.h"

class CSysDataSelPage : public win::PropertyPage {
 public:
  CSysDataSelPage();
  const std::string& Description() const { return description_; }

 protected:
  void DoDataExchange(win::DataExchange& dx) override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  bool OnWizardFinish() override;

 private:
  // Turns the ticks into the manager's selection and the data kinds to set; false, after a
  // warning, when nothing is chosen.
  bool ValidateSelection();
  void CollectSelection();

  std::string description_;
  bool frameChosen_ = false;
  bool passwordChosen_ = false;
  bool registryChosen_ = false;
  bool filesChosen_ = false;
};
