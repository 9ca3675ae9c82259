#include "driver/tavora_wizard.h"

#include "driver/window.h"
#include "resource_ids.h"

namespace e2e {

namespace {

const std::string kFunctionSelectionTitle = "PLANOX 2014 環境保守 - 作業項目の選択";

}  // namespace

WizardFunctionPage OpenWizardFunction(const Process& tavora, int choice) {
  WizardFunctionPage at;
  const HWND handle = WaitForWindow(tavora, {"#32770", kFunctionSelectionTitle});
  if (!handle) return at;
  at.sheet = PropertySheetWindow(handle);
  if (!WaitUntil([&] { return at.sheet.Buttons().next; })) return at;
  const HWND first = at.sheet.CurrentPage();
  if (!ChooseRadio(handle, choice) || !at.sheet.Next()) return at;
  at.page = at.sheet.WaitForPageOtherThan(first);
  return at;
}

HWND NextToDataSelection(const PropertySheetWindow& sheet, HWND fromFile, const std::string& file, Duration timeout) {
  if (!fromFile || !SetEditText(fromFile, IDC_FILE_NAME, file) || !WaitUntil([&] { return sheet.Buttons().next; }) ||
      !sheet.Next())
    return nullptr;
  const HWND page = sheet.WaitForPageOtherThan(fromFile, timeout);
  return page && WaitUntil([&] { return sheet.Buttons().finish; }) ? page : nullptr;
}

}  // namespace e2e
