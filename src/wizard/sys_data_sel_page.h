// The set function's last page: what to set, ticked in a tree of the installed equipments.
#pragma once

#include <string>

#include "definition/definition_data.h"
#include "win/property_page.h"
#include "win/tree_ctrl_3state.h"
#include "wizard/check_tree_view.h"
#include "wizard/data_selection.h"

class CSysDataSelPage : public win::PropertyPage {
 public:
  CSysDataSelPage();
  const std::string& Description() const { return description_; }

 protected:
  void DoDataExchange(win::DataExchange& dx) override;
  // Builds the tree afresh from the definition file each time the page is shown.
  bool OnSetActive() override;
  bool OnKillActive() override;
  bool OnWizardFinish() override;
  // A click on an item's box, or the space bar on the selected item, ticks or unticks it.
  bool OnControlNotify(NMHDR* header, LRESULT& result) override;

 private:
  // Reads the definition file into the page's data and builds the tree; false, after telling
  // the user, when the file cannot be read.
  bool LoadTree();
  // Turns the ticks into the manager's selection and the data kinds to set; false, after a
  // warning, when nothing is chosen.
  bool ValidateSelection();
  void CollectSelection();
  void Toggle(HTREEITEM item);

  std::string description_;
  CTreeCtrl3State tree_;
  CheckTreeView items_{tree_};
  TavoraDataManage data_;
  wizard::GroupItems groups_;  // into data_
  // Only ever set while the sheet exists.
  wizard::ChosenKinds chosen_;
};
