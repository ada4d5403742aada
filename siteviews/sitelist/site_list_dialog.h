// The dialog in which a site window manages the program's site list: every
// site definition in one list, with new sites and server configurations,
// edit, duplicate, export and import. Every change is made in the site list
// at once and stays made when the dialog closes; closing by Cancel or
// Escape is the same as OK.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/menu_button.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CSiteInfo;

constexpr UINT kSiteListTemplate = 679;
constexpr int kSiteListBox = 10631;
constexpr int kSiteListNewButton = 10627;
constexpr int kSiteListFocusOkButton = 10630;
constexpr int kSiteListDuplicateButton = 10629;
constexpr int kSiteListEditButton = 10628;
constexpr int kSiteListExportButton = 10946;
constexpr int kSiteListImportButton = 10947;
constexpr int kSiteListHelpButton = 57670;
constexpr UINT kSiteListNewMenu = 15004;
constexpr UINT kSiteListNewSiteCommand = 40026;
constexpr UINT kSiteListNewServerCommand = 40033;
// What a duplicate's name adds to its source's.
constexpr int kSiteCopySuffixText = 7160;

class SiteListDialog : public CorvelDialog {
 public:
  // A null parent: the active window. Tells the site window that its
  // list of sites is being edited.
  explicit SiteListDialog(CWnd* parent);

  // Valid once the dialog has closed.
  bool SelectionChanged() const { return selectionChanged_; }
  bool SitesChanged() const { return edited_ || selectionChanged_; }

  void FillList();
  void UpdateButtons();
  // Adds a site (a generated name without one) in name order and selects
  // its entry.
  void AddSite(const CString* name, bool serverConfiguration);
  // Edits the selected site in its own dialog; true when it was changed.
  bool EditSelected(bool isNew);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  CListBox& List() { return list_; }
  int CurrentIndex() const { return currentIndex_; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnEdit();
  void OnDuplicate();
  void OnExport();
  void OnImport();
  void OnNewSite();
  void OnNewServer();
  void OnInactiveButton();
  void OnHelp();
  void OnUpdateSelectionButtons(CCmdUI* command);

  DECLARE_MESSAGE_MAP()

 private:
  // The site index of the selected entry; -1 without one.
  int SelectedSite() const;
  void SelectByText(const CString& text);
  void FocusOk();
  // After a command that added a site: the entry selected before it.
  void Reselect(int position);

  CListBox list_;
  CMenuButton newButton_;
  CButton okButton_;
  CButton focusOkButton_;
  CButton duplicateButton_;
  CButton editButton_;
  CButton exportButton_;
  CButton importButton_;
  CButton helpButton_;
  int currentIndex_ = -1;
  CString currentName_;
  bool selectionChanged_ = false;
  bool edited_ = false;
};

// The site list's text of a site: its name, behind "ftp://" for a server
// configuration reached by FTP.
CString SiteListText(const CSiteInfo& site);
