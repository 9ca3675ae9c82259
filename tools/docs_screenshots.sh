#!/usr/bin/env bash
# Copies the wizard's pages, as the end-to-end tests photographed them under Xvfb, into docs/
# for the README. Run tools/test.sh (or the e2e_wizard_tests, e2e_data_selection_tests,
# e2e_undo_tests, e2e_history_tests and e2e_progress_tests) first. The same pages at 150 % are in screenshots/150
# (e2e_wizard_pages_150, e2e_undo_page_150): test artefacts, not copied.
# usage: tools/docs_screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${1:-$root/build/win64}/tests/e2e/screenshots
flow=WizardFlow.ChoosingAFunctionBuildsItsPagesAndBackLetsTheUserChooseAgain
mkdir -p "$root/docs"
copy() {  # screenshot, name in docs/
  [[ -f $shots/$1.png ]] || { echo "missing: $shots/$1.png" >&2; exit 1; }
  cp "$shots/$1.png" "$root/docs/$2.png"
}
copy "$flow.function_selection" wizard_function_selection
copy "$flow.initialise_page" wizard_initialise
copy "$flow.save_page" wizard_save
copy "$flow.set_from_file_page" wizard_set_from_file
copy DataSelection.EverythingTickedSetsRegistryAndFilesBack.data_selection_page wizard_data_selection
copy UndoTest.TheWizardsUndoPageNamesTheSnapshotAndFinishSetsItBack.undo_page wizard_undo
copy HistoryTest.TheWizardListsThePointsAndAChosenOneGoesThroughTheTree.history_list wizard_history
copy ProgressTest.SaveAndSetOfAFewHundredMegabytesFromTheWizardKeepEveryWindowAnswering.progress_window wizard_progress
echo "docs/: $(ls "$root/docs" | tr '\n' ' ')"
