// The page that ends the save function: the environment information file to write.
#pragma once

#include <string>

#include "win/property_page.h"

class CSysToFilePage : public win::PropertyPage {
 public:
  CSysToFilePage();
  const std::string& Description() const { return description_; }
  const std::string& FilePath() const { return filePath_; }

 protected:
  void DoDataExchange(win::DataExchange& dx) override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  bool OnWizardFinish() override;
  bool OnCommand(int id, int notifyCode) override;

 private:
  void Browse();

  std::string description_;
  std::string filePath_;
  // Once a file was chosen in the dialog (which asks about overwriting itself), the page no
  // longer asks.
  bool browsed_ = false;
};

// The filter of the environment information file dialogs.
extern const char* const kEnvironmentFileFilter;
