// The preferences dialog: a private copy of the preference groups the
// editor keeps, changed by its pages and written back, every group, only
// when the user accepts; then what depends on the settings is refreshed.
#pragma once

#include "shell/app/prefs/dialog/prefs_dialog_values.h"
#include "shell/app/prefs/dialog/prefs_view_aids.h"
#include "shell/app/prefs/store/editing_prefs.h"
#include "shell/app/prefs/store/font_prefs.h"
#include "shell/app/prefs/store/general_prefs.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"

constexpr UINT kPrefsDialogTemplate = 20572;
constexpr UINT kPrefsSheetTemplate = 28013;
constexpr int kPrefsTitleText = 10060;

class DlgPrefs : public CListSheetDialog, public PrefsViewAidsSheet {
 public:
  // initialPageId 0: the page shown when the dialog was last accepted. A
  // non-zero openOption offers a new start-up password at once.
  DlgPrefs(int initialPageId, int openOption);

  BOOL OnInitDialog() override;
  void OnOK() override;

  int GetViewAidsMask() const override { return static_cast<int>(invisibles.show); }
  void SetViewAidsMask(int mask) override { invisibles.show = mask; }

  PrefsDialogValues values;
  EditorPrefsBlock general;
  LayoutPrefs layout;
  FontPrefsGroup fonts;
  StyleSheetWindowPrefs styleSheetWindow;
  HTMLOutputPrefs htmlOutput;
  InvisiblesPrefs invisibles;
  ExternalSyncPrefs externalSync;
  ExternalEditorPrefs externalEditor;
  // The browser record's list, which the browsers page edits.
  BrowserList browsers;
  int initialPageId;
  int openOption;

 protected:
  // The open pages' server markup translated again (the frame manager's).
  virtual void RetranslateOpenPages();
  // The editor's highlight colours and the frames' views drawn afresh.
  virtual void RefreshDisplay();

 private:
  void LoadPreferences();
  void SavePreferences();
  void CreatePages();
};

// Runs the dialog modally; true when the user accepted.
bool RunPreferencesDialog(int initialPageId, int openOption);
