// The dialog in which one site definition is created or changed: its pages
// edit a working copy of the site-list entry, which goes back into the
// list only when every page accepts what was typed and the user pressed
// OK.
#pragma once

#include "shell/dialogs/sheets/list_sheet_dialog.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_edit_sheet.h"

constexpr UINT kSiteDefinitionDialogTemplate = 20573;
constexpr UINT kSiteEditSheetTemplate = 398;
constexpr const char16_t* kSitePreferencesGroup = u"Site Preferences";
constexpr const char16_t* kShowWizardTabValue = u"Show Site Wizard Tab";
// The mode the preference keeps for the page list (0 stands for guided
// pages, which this dialog does not offer).
constexpr int kAdvancedMode = 1;

class SiteDefnDlg : public CListSheetDialog {
 public:
  // A null parent: the active window. The entry at siteIndex must exist;
  // isNewSite: the caller added it for this dialog. With the page-list
  // mode and a page other than -1 the dialog opens on that page, else on
  // the local folder page.
  SiteDefnDlg(CWnd* parent, int siteIndex, bool isNewSite, int mode, int page);

  SiteDefinition& Definition() { return definition_; }
  SiteEditSheet& EditSheet() { return editSheet_; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnHelp();

  DECLARE_MESSAGE_MAP()

 private:
  SiteDefinition definition_;
  SiteEditSheet editSheet_;
  int pageToShow_;
};

// A new site added to the list and defined in the dialog; it leaves the
// list again unless the dialog ends with OK. Answers whether it did.
bool DefineNewSite(CWnd* parent);
