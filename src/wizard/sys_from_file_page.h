// The set function's first page: the environment information file to set from, typed or
// chosen, or a point of the history, chosen from the list of points. It ends the wizard only in
// a command-line set without a file.
#pragma once

#include <memory>
#include <string>

#include "win/property_page.h"

namespace wizard {
class HistoryList;
}

class CSysFromFilePage : public win::PropertyPage {
 public:
  CSysFromFilePage();
  ~CSysFromFilePage() override;
  const std::string& Description() const { return description_; }
  // Before the page window exists.
  void SetDescription(std::string text) { description_ = std::move(text); }

 protected:
  void DoDataExchange(win::DataExchange& dx) override;
  LRESULT OnWizardNext() override;
  bool OnWizardFinish() override;
  bool OnInitDialog() override;
  bool OnCommand(int id, int notifyCode) override;
  bool OnControlNotify(NMHDR* header, LRESULT& result) override;

 private:
  void Browse();
  // Sets from the file (false) or from the history (true): that choice is checked.
  void ChooseHistory(bool history);
  // The field names a usable environment information file, or a point is chosen: it becomes
  // the manager's.
  bool CheckFile();
  bool CheckUsable(const std::string& path);

  std::string description_;
  std::string filePath_;
  std::unique_ptr<wizard::HistoryList> history_;
};
