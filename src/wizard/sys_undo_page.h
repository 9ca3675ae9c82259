// The page of the undo function: what an undo would set back, and Finish to set it back.
#pragma once

#include <optional>
#include <string>

#include "operations/undo/undo_summary.h"
#include "win/property_page.h"

class CSysUndoPage : public win::PropertyPage {
 public:
  CSysUndoPage();
  const std::string& Description() const { return description_; }

 protected:
  void DoDataExchange(win::DataExchange& dx) override;
  // The snapshot is looked up again each time the page is shown: a run elsewhere may have
  // changed what an undo would set back.
  bool OnSetActive() override;
  bool OnWizardFinish() override;

 private:
  void ShowSnapshot();

  std::string description_;
  std::optional<UndoSnapshotSummary> summary_;
};
