// The first steps through Tavora's wizard that tests and the wizard benchmark take: from the
// function selection to a function's first page, and from a set's first page to the data
// selection.
#pragma once

#include <windows.h>

#include <string>

#include "driver/process.h"
#include "driver/property_sheet.h"
#include "driver/wait.h"

namespace e2e {

// The wizard of `tavora` once a function is chosen: the sheet, and the function's first page
// (nullptr, and perhaps no sheet, when a step did not come).
struct WizardFunctionPage {
  PropertySheetWindow sheet{nullptr};
  HWND page = nullptr;
};

// Waits for the function selection page, chooses `choice` (IDC_FUNC_INIT, IDC_FUNC_SAVE or
// IDC_FUNC_RESTORE) and presses Next.
WizardFunctionPage OpenWizardFunction(const Process& tavora, int choice);

// On a set's first page `fromFile`: types `file` and presses Next. The data selection page once
// Finish can be pressed on it, or nullptr when it does not come within `timeout` (a message box
// may have come instead).
HWND NextToDataSelection(const PropertySheetWindow& sheet, HWND fromFile, const std::string& file,
                         Duration timeout = kDefaultTimeout);

}  // namespace e2e
