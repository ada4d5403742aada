/*
 * Opens the modal style definition dialog on a rule, either given directly or found by its
 * selector text. Both ways first make the style sheet's file writable, then share one function
 * that runs the dialog and reports the outcome.
 */
#include "styles-ui/sheet/style_sheet_editing.h"

#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_operations.h"
#include "styles-ui/sheet/style_prop_sheet.h"

bool RunStyleDefinitionSheet(StyleFolder& folder, StylePropSheet& sheet, bool* changed) {
  sheet.DoModal();
  if (changed) *changed = sheet.IsChanged();
  // A folder with a document of its own, or without a URL, gives false even after a change.
  return sheet.IsChanged() && !folder.GetDocument() && !folder.GetURL().IsEmpty();
}

bool EditRuleInSheet(const Rule& rule, StyleFolder& folder, bool* changed) {
  if (changed) *changed = false;
  if (!MakeSheetFileWritable(folder.GetURL())) return false;
  StylePropSheet sheet(nullptr, nullptr, rule, folder);
  return RunStyleDefinitionSheet(folder, sheet, changed);
}

bool EditRuleBySelector(const CString& selectorText, StyleFolder& folder, StyleFolder** holder) {
  StyleFolder* found = nullptr;
  int index = -1;
  if (holder) *holder = nullptr;
  if (!folder.FindRuleForSelector(selectorText, &found, &index) || !found || index < 0) return false;
  // Set before the file check, so the caller learns the holder even when the edit is refused.
  if (holder) *holder = found;
  if (!MakeSheetFileWritable(found->GetURL())) return false;
  StylePropSheet sheet(nullptr, nullptr, *found, index);
  return RunStyleDefinitionSheet(*found, sheet, nullptr);
}
