// The dialog in which one site definition is created or changed: its pages
// edit a working copy of the site-list entry, which goes back into the
// list only when every page accepts what was typed and the user pressed
// OK. Two tabs show the same copy: a wizard that walks through the few
// settings a site needs, and the page list with every setting.
#pragma once

#include "platform/afx/common_ctrls.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_edit_sheet.h"
#include "siteviews/shared/definition/site_wizard_sheet.h"

constexpr UINT kSiteDefinitionDialogTemplate = 20573;
constexpr UINT kSiteEditSheetTemplate = 398;
constexpr const char16_t* kSitePreferencesGroup = u"Site Preferences";
constexpr const char16_t* kShowWizardTabValue = u"Show Site Wizard Tab";
// The two tabs, which are also the modes the preference keeps.
constexpr int kWizardMode = 0;
constexpr int kAdvancedMode = 1;
constexpr int kSiteModeTabs = 100;
constexpr int kSiteWizardSheetId = 102;
constexpr int kWizardTabText = 12626;
constexpr int kAdvancedTabText = 12627;

class SiteDefnDlg : public CListSheetDialog {
 public:
  // A null parent: the active window. The entry at siteIndex must exist;
  // isNewSite: the caller added it for this dialog. Mode -1 takes the
  // remembered tab (the wizard for a first new site); with a mode and a
  // page other than -1 the dialog opens on that page of that tab, else on
  // the local folder page.
  SiteDefnDlg(CWnd* parent, int siteIndex, bool isNewSite, int mode, int page);

  SiteDefinition& Definition() { return definition_; }
  SiteEditSheet& EditSheet() { return editSheet_; }
  SiteWizardSheet& WizardSheet() { return wizardSheet_; }
  int Mode() const { return mode_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void ResizeForSheet(const RECT& sheetRect, int dx, int dy, int offsetX, int offsetY) override;
  // The wizard's server-setup link ended the definition: OK without the
  // page list's accept step, or Cancel.
  void FinishFromWizard(bool accept);
  // As a click on the tab does.
  void SwitchToTab(int tab);

 protected:
  void OnHelp();
  void OnBack();
  void OnNext();
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  DECLARE_MESSAGE_MAP()

 private:
  void CreateTabs();
  void ShowMode();
  bool SaveCurrentMode(bool validate);
  void OnTabChange();
  void ShowButton(int id, bool show);

  SiteDefinition definition_;
  SiteEditSheet editSheet_;
  SiteWizardSheet wizardSheet_;
  CTabCtrl tabs_;
  int mode_;
  int pageToShow_;
  int wizardPageToShow_;
  // The page the page list showed when its tab was last shown: a page
  // chosen in the list since then is no remembered one.
  int advancedShownAt_ = -1;
  // The same for the wizard's step.
  int wizardShownAt_ = -1;
  bool sizingWizard_ = false;
};

// A new site added to the list and defined in the dialog; it leaves the
// list again unless the dialog ends with OK. Answers whether it did.
bool DefineNewSite(CWnd* parent);
