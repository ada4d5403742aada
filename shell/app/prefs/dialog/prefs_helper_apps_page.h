// The helper-applications page: the groups of file extensions (left, their
// texts edited in place) and the outside editors of the chosen group
// (right, the primary one marked). Everything changes the page's copy of
// the helper-application preferences, written only when the dialog's OK
// applies the pages.
#pragma once

#include "platform/afx/common_ctrls.h"
#include "shell/app/prefs/helpers/helper_app_prefs.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/edits/edit_list_ctrl.h"
#include "shell/dialogs/sheets/list_page.h"

constexpr UINT kPrefsHelperAppsTemplate = 20521;
constexpr int kHelperGroupList = 1086;
constexpr int kHelperEditorList = 1087;
constexpr int kHelperAddGroup = 1088;
constexpr int kHelperRemoveGroup = 1089;
constexpr int kHelperAddEditor = 1090;
constexpr int kHelperRemoveEditor = 1091;
constexpr int kHelperMakePrimary = 1092;
// What the group list tells the page: a row chosen, an edit ended (wParam
// the row).
constexpr UINT kHelperGroupChosenMessage = 6114;
constexpr UINT kHelperGroupEditedMessage = 6115;

class PrefsHelperApps : public CListPage {
 public:
  PrefsHelperApps();

  BOOL InitPage() override;
  int GetPageId() override { return kPrefsHelperAppsTemplate; }
  void OnApply() override;

  // Results as the list's messages answer: 1 handled, 0 stopped or refused.
  int OnGroupChosen(int row);
  int OnGroupEditEnded(int row);
  void OnAddGroup();
  void OnRemoveGroup();
  void OnEditorClick();
  void OnAddEditor();
  // The editor as chosen in the file dialog.
  void AddEditorPath(const CString& path);
  void OnRemoveEditor();
  void OnMakePrimary();
  // Shows the refusal and answers false for a text the group may not take.
  bool ValidateExtensionsText(const CString& text);
  // Shows the refusal and answers true when the group holds a draft
  // extension.
  bool WarnDraftExtension(const HelperExtensionGroup& group);

  HelperAppPrefs prefs;
  int currentGroup = -1;
  int currentEditor = -1;
  bool editingGroup = false;
  CEditListCtrl groupList;
  CListCtrl editorList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnGroupChosenMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnGroupEditedMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  int StoredGroupCount() const { return static_cast<int>(prefs.groups.size()); }
  bool IsStoredGroup(int row) const { return row >= 0 && row < StoredGroupCount(); }
  HelperExtensionGroup* CurrentStoredGroup();
  void FillEditorList(HelperExtensionGroup& group);
  CString EditorRowText(HelperExtensionGroup& group, int index);
  void SelectListRow(CListCtrl& list, int row);
  void FitGroupColumn();
  void FitEditorColumn();
  void RemoveGroupRow(int row);
  void DropExtraGroupRow();
  void SetUpButton(CButtonBitmapMasked& button, int id, int normal, int pressed, int hot);

  CButtonBitmapMasked addGroupButton_;
  CButtonBitmapMasked removeGroupButton_;
  CButtonBitmapMasked addEditorButton_;
  CButtonBitmapMasked removeEditorButton_;
  CString primaryMarker_;
};
