// The layout grid: units, visibility, how it is drawn, its spacing and
// colour, and snapping. Apply and OK store the values and show them in the
// active editor frame.
#pragma once

#include "shell/dialogs/editors/editor_dialog_services.h"
#include "shell/dialogs/editors/helped_dialog.h"

class CorvelDialogGridSettings : public CorvelHelpedDialog {
 public:
  static constexpr UINT kTemplate = 454;
  static constexpr int kUnits = 10269;
  static constexpr int kVisible = 1006;
  static constexpr int kDrawType = 1005;
  static constexpr int kSpacing = 1007;
  static constexpr int kSnap = 1000;
  static constexpr int kColorText = 10512;
  static constexpr int kColorButton = 10051;
  static constexpr int kApply = 10270;

  explicit CorvelDialogGridSettings(CWnd* parent);

  const GridDialogValues& Settings() const { return settings_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnApply();
  void OnSpacingLeft();
  void OnColorLeft();
  void OnPickColor();
  LRESULT OnDrawItem(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  // False, with the previous text back and the user told, for a refused entry.
  bool CheckSpacing();
  bool CheckColor();
  // Reads and checks every control into the settings.
  bool Collect();
  void Commit();

  GridDialogValues settings_;
  CString unitsText_;
  CString spacingText_;
  CString colorText_;
};
