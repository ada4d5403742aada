/*
 * Loads a conversion's stored choices when the dialog is built, shows them as checks and a width,
 * and stores them again on OK. Load and store go through optional service callbacks; without them
 * the dialog still opens, and OK changes only its own copy. ToTable() limits the table controls to
 * the layers-to-table direction, both when filling and when reading.
 */
#include "shell/dialogs/editors/layout_conversion_dialogs.h"

BEGIN_MESSAGE_MAP(CorvelDialogConvertLayout, CorvelHelpedDialog)
ON_COMMAND(kMostAccurate, OnAccuracyChoice)
ON_COMMAND(kSmallest, OnAccuracyChoice)
END_MESSAGE_MAP()

CorvelDialogConvertLayout::CorvelDialogConvertLayout(LayoutConversion kind, UINT templateId, DWORD helpTopic,
                                                     CWnd* parent)
    : CorvelHelpedDialog(templateId, parent, helpTopic), kind_(kind) {
  if (auto read = GetEditorDialogServices().readConversion) read(kind_, settings_);
}

CorvelDialogConvertLayers::CorvelDialogConvertLayers(CWnd* parent)
    : CorvelDialogConvertLayout(LayoutConversion::kLayersToTable, kTemplate, 151598, parent) {}

CorvelDialogConvertTables::CorvelDialogConvertTables(CWnd* parent)
    : CorvelDialogConvertLayout(LayoutConversion::kTablesToLayers, kTemplate, 151599, parent) {}

BOOL CorvelDialogConvertLayout::OnInitDialog() {
  CorvelHelpedDialog::OnInitDialog();
  CheckDlgButton(kShowGrid, settings_.showGrid);
  CheckDlgButton(kSnap, settings_.snapToGrid);
  CheckDlgButton(kPreventOverlaps, settings_.preventOverlaps);
  CheckDlgButton(kShowLayersPanel, settings_.showLayersPanel);
  if (ToTable()) {
    CheckDlgButton(kTransparentGIFs, settings_.transparentGIFs);
    CheckDlgButton(kCentreTable, settings_.centreTable);
    CheckRadioButton(kMostAccurate, kSmallest, settings_.mostAccurate ? kMostAccurate : kSmallest);
    SetDlgItemInt(kCollapsibleWidth, static_cast<UINT>(settings_.collapsibleWidth));
    // CheckRadioButton sends no click command, so the width box is matched to the radios by hand,
    // once they are set.
    OnAccuracyChoice();
  }
  return TRUE;
}

// Both radios lead here. The state comes from kSmallest alone, so the width can be edited only
// while that one is checked.
void CorvelDialogConvertLayout::OnAccuracyChoice() {
  if (CWnd* width = GetDlgItem(kCollapsibleWidth)) width->EnableWindow(IsDlgButtonChecked(kSmallest) != 0);
}

void CorvelDialogConvertLayout::OnOK() {
  settings_.showGrid = IsDlgButtonChecked(kShowGrid) != 0;
  settings_.snapToGrid = IsDlgButtonChecked(kSnap) != 0;
  settings_.preventOverlaps = IsDlgButtonChecked(kPreventOverlaps) != 0;
  settings_.showLayersPanel = IsDlgButtonChecked(kShowLayersPanel) != 0;
  // For tables to layers these fields keep the values read at construction, so the struct is
  // handed back whole.
  if (ToTable()) {
    settings_.transparentGIFs = IsDlgButtonChecked(kTransparentGIFs) != 0;
    settings_.centreTable = IsDlgButtonChecked(kCentreTable) != 0;
    settings_.mostAccurate = IsDlgButtonChecked(kMostAccurate) != 0;
    settings_.collapsibleWidth = static_cast<int>(GetDlgItemInt(kCollapsibleWidth, nullptr, TRUE));
  }
  if (auto assign = GetEditorDialogServices().assignConversion) assign(kind_, settings_);
  CorvelHelpedDialog::OnOK();
}
