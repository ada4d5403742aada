/*
 * Runs the wizard step that asks for the site's local folder and type. Edits go from OnCommand
 * straight into the working copy, followed by UpdateButtons, as CanGoNext depends on the folder
 * text. The other way, ShowChoice fills the controls from the copy, with showing_ set so that the
 * edit's own change notices are not taken for typing. Folder checks run in DoDataExchange, when
 * saving.
 */
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/definition_edits.h"
#include "siteviews/shared/definition/definition_validators.h"
#include "siteviews/shared/definition/folder_browse_button.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_edit_page_local.h"
#include "siteviews/shared/definition/site_wizard_pages.h"
#include "siteviews/shared/definition/site_wizard_sheet.h"

namespace {

// The site types the three choices stand for.
constexpr int kWizardSiteTypes[] = {1, 2, 4};

CString WizardLocalText(const CWnd& control) {
  CString text;
  control.GetWindowText(text);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(SiteWizardLocal, SiteWizardPage)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

SiteWizardLocal::SiteWizardLocal(SiteWizardSheet& sheet) : SiteWizardPage(kWizardLocalTemplate, sheet) {}

BOOL SiteWizardLocal::InitPage() {
  SiteWizardPage::InitPage();
  ShowChoice();
  ShowFolderBrowsePictures(browse_);
  return TRUE;
}

void SiteWizardLocal::ShowChoice() {
  // Setting the edit's text raises EN_CHANGE as typing does; without the flag, merely showing the
  // page would mark the site changed.
  showing_ = true;
  ShowSiteTypeChoice(definition_, typeButtons_[0], typeButtons_[1], rootEdit_);
  typeButtons_[2].SetCheck(definition_.site.m_WizardSiteType == kWizardSiteTypes[2] ? BST_CHECKED : BST_UNCHECKED);
  showing_ = false;
}

void SiteWizardLocal::Reload() {
  // Before the window exists there is nothing to fill; InitPage shows the current values later.
  if (m_hWnd) ShowChoice();
}

// The edit has no window until DoDataExchange has attached it, and until then the answer is no.
BOOL SiteWizardLocal::CanGoNext() { return rootEdit_.m_hWnd && !WizardLocalText(rootEdit_).IsEmpty(); }

void SiteWizardLocal::DoDataExchange(CDataExchange* pDX) {
  SiteWizardPage::DoDataExchange(pDX);
  DDX_Control(pDX, kWizardLocalRootEdit, rootEdit_);
  DDX_Control(pDX, kWizardLocalTypeFirst, typeButtons_[0]);
  DDX_Control(pDX, kWizardLocalTypeSecond, typeButtons_[1]);
  DDX_Control(pDX, kWizardLocalTypeThird, typeButtons_[2]);
  DDX_Control(pDX, kWizardLocalBrowse, browse_);
  if (!pDX->m_bSaveAndValidate) return;
  const CString root = WizardLocalText(rootEdit_);
  CheckLocalRootConflict(pDX, root, definition_.siteIndex);
  WarnHomePageOutsideRoot(pDX, root, definition_.site.m_HomePage);
}

// What is typed and chosen goes into the working copy at once, so that the
// step order and the finish see it.
BOOL SiteWizardLocal::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kWizardLocalRootEdit && code == EN_CHANGE) {
    if (!showing_) {
      definition_.site.m_LocalDirectory = WizardLocalText(rootEdit_);
      definition_.MarkChanged();
    }
    // Runs even while showing_ is set, since text filled in by the program also decides whether
    // Next is possible.
    sheet_.UpdateButtons();
    return TRUE;
  }
  if (code == BN_CLICKED && id >= kWizardLocalTypeFirst && id <= kWizardLocalTypeThird) {
    // The button ids have to be consecutive and in the table's order: the third gives index 2 and
    // so type 4.
    definition_.site.m_WizardSiteType = kWizardSiteTypes[id - kWizardLocalTypeFirst];
    definition_.MarkChanged();
    sheet_.UpdateButtons();
    return TRUE;
  }
  if (id == kWizardLocalBrowse && code == BN_CLICKED) {
    OnBrowse();
    return TRUE;
  }
  return SiteWizardPage::OnCommand(wParam, lParam);
}

void SiteWizardLocal::OnBrowse() {
  CString prompt;
  FormatNumberedString(prompt, kLocalRootPickerTitleText, definition_.site.m_SiteName.GetString());
  CString folder = definition_.site.m_LocalDirectory;
  definition_.pickerOwner = this;
  // The browse call is handed the edit as well, so notices from it are ignored meanwhile and the
  // folder is stored below, only when the call succeeds.
  showing_ = true;
  if (BrowseLocalFolder(definition_, prompt, folder, rootEdit_)) {
    definition_.site.m_LocalDirectory = folder;
    definition_.MarkChanged();
  }
  showing_ = false;
  sheet_.UpdateButtons();
  UpdateData(FALSE);
}

void SiteWizardLocal::OnSetFocus(CWnd*) { FocusWholeText(rootEdit_); }
