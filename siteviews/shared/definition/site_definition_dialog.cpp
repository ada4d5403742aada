#include "siteviews/shared/definition/site_definition_dialog.h"

#include "SiteFTP/definitions/site_list.h"
#include "platform/reg/profile.h"
#include "shell/dialogs/sheets/list_page.h"
#include "siteviews/shared/definition/definition_validators.h"

BEGIN_MESSAGE_MAP(SiteDefnDlg, CListSheetDialog)
ON_COMMAND(kHelpButton, OnHelp)
END_MESSAGE_MAP()

SiteDefnDlg::SiteDefnDlg(CWnd* parent, int siteIndex, bool isNewSite, int mode, int page)
    : CListSheetDialog(parent, false, kSiteDefinitionDialogTemplate, false, kSiteEditSheetTemplate),
      definition_(siteIndex, isNewSite),
      editSheet_(definition_, *this),
      pageToShow_(mode == kAdvancedMode && page != -1 ? page : kLocalFolderPage) {
  editSheet_.AddPages();
  editSheet_.UpdateTitle(definition_.site.m_SiteName);
}

BOOL SiteDefnDlg::OnInitDialog() {
  CListSheetDialog::OnInitDialog();
  editSheet_.ReloadAllPages();
  {
    SiteValidationSuppressed quiet;
    Sheet().SelectPage(pageToShow_);
  }
  if (CListPage* page = GetCurrentPage()) page->SetFocus();
  return FALSE;
}

// Every page checks what it holds, so that a field left wrong on a page
// the user went past is not accepted unseen.
void SiteDefnDlg::OnOK() {
  if (!editSheet_.CheckAllPages()) return;
  if (!definition_.isNewSite) {
    CSites& sites = CSites::Get();
    const CSiteInfo* entry = sites.GetAt(definition_.siteIndex);
    const CString listed = entry ? entry->m_SiteName : CString();
    if (definition_.site.m_SiteName != listed) sites.RenameRecentSite(listed, definition_.site.m_SiteName);
  }
  editSheet_.Accept();
  EndDialog(IDOK);
  pl::AppProfile().WriteProfileInt(kSitePreferencesGroup, kShowWizardTabValue, kAdvancedMode);
}

void SiteDefnDlg::OnHelp() { ShowPageHelp(); }

bool DefineNewSite(CWnd* parent) {
  CSites& sites = CSites::Get();
  CSiteInfo site;
  site.m_SiteName = sites.MakeUniqueSiteName(CString());
  site.MakeDefaultLocalDirectory();
  sites.Add(std::move(site));
  SiteDefnDlg dialog(parent, sites.GetCount() - 1, true, -1, -1);
  if (dialog.DoModal() == IDOK) return true;
  dialog.Definition().Abandon();
  return false;
}
