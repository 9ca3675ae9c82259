// The page that ends the save function: the environment information file to write.
#pragma once

#include <optional>
#include <string>

#include "win/property_page.h"

class CSysToFilePage : public win::PropertyPage {
 public:
  CSysToFilePage();
  const std::string& Description() const { return description_; }
  const std::string& FilePath() const { return filePath_; }

 protected:
  void DoDataExchange(win::DataExchange& dx) override;
  bool OnWizardFinish() override;
  bool OnCommand(int id, int notifyCode) override;

 private:
  void Browse();

  std::string description_;
  std::string filePath_;
  // The path last chosen in the save dialog, which asks about overwriting it itself. Only that
  // path is spared the page's question: a name typed afterwards is asked about again.
  std::optional<std::string> browsedPath_;
};

// The filter of the environment information file dialogs.
extern const char* const kEnvironmentFileFilter;
