/*
 * Runs the dialog that edits one working copy of a site through two views, the wizard's steps and
 * the page list, with a tab for each. mode_ says which view shows. On a tab change SaveCurrentMode
 * carries the values from one view to the other, and ShowMode then opens the new view at a
 * matching place. OnOK checks the pages whichever view is showing, so the wizard's values go
 * through them too. DefineNewSite puts an entry in the list before the dialog opens and takes it
 * out again on cancel.
 */
#include "siteviews/shared/definition/site_definition_dialog.h"

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/tab_control.h"
#include "platform/reg/profile.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/sheets/list_page.h"
#include "siteviews/shared/definition/definition_validators.h"
#include "siteviews/shared/definition/site_edit_page.h"
#include "siteviews/shared/definition/site_wizard_pages.h"

namespace {

constexpr int kSiteTabsMarginX = 3;
constexpr int kSiteTabsMarginTop = 2;
constexpr int kSiteButtonGap = 4;

// A mode of -1 means the caller has no wish, and the one last accepted is used. With none stored,
// a new site at index 0 opens in the wizard; a new one at index 3, or an existing one, opens in
// the page list.
int RememberedMode(int mode, int siteIndex, bool isNewSite) {
  if (mode != -1) return mode;
  const int fallback = isNewSite && siteIndex < 1 ? kWizardMode : kAdvancedMode;
  return static_cast<int>(pl::AppProfile().GetProfileInt(kSitePreferencesGroup, kShowWizardTabValue, fallback));
}

}  // namespace

BEGIN_MESSAGE_MAP(SiteDefnDlg, CListSheetDialog)
ON_COMMAND(kHelpButton, OnHelp)
ON_COMMAND(kWizardBackButton, OnBack)
ON_COMMAND(kWizardNextButton, OnNext)
END_MESSAGE_MAP()

SiteDefnDlg::SiteDefnDlg(CWnd* parent, int siteIndex, bool isNewSite, int mode, int page)
    : CListSheetDialog(parent, false, kSiteDefinitionDialogTemplate, false, kSiteEditSheetTemplate),
      definition_(siteIndex, isNewSite),
      editSheet_(definition_, *this),
      wizardSheet_(definition_, -1),
      mode_(RememberedMode(mode, siteIndex, isNewSite)),
      pageToShow_(mode == kAdvancedMode && page != -1 ? page : kLocalFolderPage),
      wizardPageToShow_(mode == kWizardMode && page != -1 ? page : -1) {
  editSheet_.AddPages();
  editSheet_.UpdateTitle(definition_.site.m_SiteName);
}

void SiteDefnDlg::CreateTabs() {
  RECT client{};
  GetClientRect(&client);
  const RECT place = dialog_geometry::ItemRect(m_hWnd, kSheetPlace);
  const RECT r{kSiteTabsMarginX, kSiteTabsMarginTop, client.right - kSiteTabsMarginX, place.top};
  tabs_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, this, kSiteModeTabs);
  // The tab's index doubles as the mode: mode_ goes straight into SetCurSel and GetCurSel comes
  // back as a mode, so the two numberings must stay equal.
  tabs_.InsertItem(kWizardMode, LookupNumberedString(kWizardTabText));
  tabs_.InsertItem(kAdvancedMode, LookupNumberedString(kAdvancedTabText));
}

BOOL SiteDefnDlg::OnInitDialog() {
  CreateTabs();
  CListSheetDialog::OnInitDialog();
  editSheet_.ReloadAllPages();
  // The wizard lies where the page list does and is no larger, so the
  // dialog keeps the size the page list gave it.
  const RECT place = dialog_geometry::ItemRect(m_hWnd, kSheetPlace);
  const RECT sheetRect{place.left, place.top, place.left + 1, place.top + 1};
  if (wizardSheet_.Create(nullptr, nullptr, WS_CHILD, sheetRect, this, kSiteWizardSheetId)) {
    wizardSheet_.host = this;
    // While this is set ResizeForSheet returns at once, so sizing the wizard cannot change the
    // dialog.
    sizingWizard_ = true;
    wizardSheet_.InitSheet();
    sizingWizard_ = false;
    ::SetWindowPos(wizardSheet_.m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // ShowMode decides later which page appears.
    if (CWizardPage* first = wizardSheet_.GetActivePage()) first->ShowWindow(SW_HIDE);
  }
  RECT client{};
  GetClientRect(&client);
  const RECT tabsRect = dialog_geometry::ItemRect(m_hWnd, kSiteModeTabs);
  // The tabs are fitted again to the client width after the page list is laid out, keeping their
  // height: a width of 500 gives tabs of 500 - 2 * 3 = 494.
  tabs_.MoveWindow(tabsRect.left, tabsRect.top, client.right - 2 * kSiteTabsMarginX, tabsRect.bottom - tabsRect.top);
  {
    // Opening the start pages is not the user leaving a page, so the shared checks stay quiet for
    // this block.
    SiteValidationSuppressed quiet;
    Sheet().SelectPage(pageToShow_);
    if (wizardPageToShow_ != -1) wizardSheet_.SetActivePage(wizardPageToShow_);
  }
  tabs_.SetCurSel(mode_);
  wizardSheet_.SetButtons(GetDlgItem(kWizardBackButton), GetDlgItem(kWizardNextButton), GetDlgItem(IDOK));
  ShowMode();
  // FALSE because ShowMode has already set the focus.
  return FALSE;
}

void SiteDefnDlg::ResizeForSheet(const RECT& sheetRect, int dx, int dy, int offsetX, int offsetY) {
  if (sizingWizard_) return;
  CListSheetDialog::ResizeForSheet(sheetRect, dx, dy, offsetX, offsetY);
  // Next takes OK's place (only one of them shows), Back goes left of it.
  const RECT ok = dialog_geometry::ItemRect(m_hWnd, IDOK);
  const int width = ok.right - ok.left;
  const int height = ok.bottom - ok.top;
  if (CWnd* next = GetDlgItem(kWizardNextButton)) next->MoveWindow(ok.left, ok.top, width, height);
  if (CWnd* back = GetDlgItem(kWizardBackButton)) {
    const RECT own = dialog_geometry::ItemRect(m_hWnd, kWizardBackButton);
    const int backWidth = own.right - own.left;
    // Back keeps its own width but takes OK's top and height. With OK at 300 and Back 75 wide, it
    // starts at 300 - 4 - 75 = 221.
    back->MoveWindow(ok.left - kSiteButtonGap - backWidth, ok.top, backWidth, height);
  }
}

void SiteDefnDlg::ShowButton(int id, bool show) {
  if (CWnd* button = GetDlgItem(id)) button->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Each view remembers where it was when last shown. If the user has not moved in the other view
// since, the old place is shown again; if they have, the nearest counterpart is chosen. From the
// server access page, reached after the page list opened on the local folder page, the wizard
// opens at its remote step.
void SiteDefnDlg::ShowMode() {
  CListPage* advancedPage = GetCurrentPage();
  const int advancedCurrent = Sheet().current;
  if (mode_ == kWizardMode) {
    Sheet().ShowWindow(SW_HIDE);
    if (advancedPage) advancedPage->ShowWindow(SW_HIDE);
    const bool listMoved = advancedShownAt_ != -1 && advancedShownAt_ != advancedCurrent;
    int wizardPage = wizardPageToShow_;
    if (wizardPage == -1 || listMoved) {
      wizardPage = advancedCurrent == -1                  ? -1
                   : advancedCurrent == kLocalFolderPage  ? kWizardNameStep
                   : advancedCurrent == kServerAccessPage ? kWizardRemoteStep
                                                          : kWizardSummaryStep;
    }
    // Kept for the way back, which returns here unless the wizard's step changes.
    pageToShow_ = advancedCurrent;
    wizardSheet_.ShowWindow(SW_SHOW);
    if (wizardPage != -1) wizardSheet_.SetActivePage(wizardPage);
    if (CWizardPage* page = wizardSheet_.GetActivePage()) {
      page->ShowWindow(SW_SHOW);
      page->SetFocus();
    }
    // Read back from the sheet, so later moves are measured from the step really shown.
    wizardShownAt_ = wizardSheet_.current;
    ShowButton(IDOK, false);
    for (const int id : {kWizardBackButton, kWizardNextButton, kHelpButton, IDCANCEL}) ShowButton(id, true);
    wizardSheet_.UpdateButtons();
    SetDefID(kWizardNextButton);
    return;
  }
  wizardSheet_.ShowWindow(SW_HIDE);
  if (CWizardPage* page = wizardSheet_.GetActivePage()) page->ShowWindow(SW_HIDE);
  SetDefID(IDOK);
  const int step = wizardSheet_.current;
  int page = pageToShow_;
  // The wizard was moved since it was shown, or no page is known: steps from the remote one on
  // lead to server access, earlier ones to the local folder.
  if (page == -1 || (wizardShownAt_ != -1 && step != wizardShownAt_)) {
    page = step >= kWizardRemoteStep ? kServerAccessPage : kLocalFolderPage;
  }
  wizardPageToShow_ = step;
  Sheet().ShowWindow(SW_SHOW);
  Sheet().SelectPage(page);
  if (CListPage* shown = GetCurrentPage()) {
    shown->ShowWindow(SW_SHOW);
    shown->SetFocus();
  }
  advancedShownAt_ = Sheet().current;
  if (CWnd* ok = GetDlgItem(IDOK)) {
    ok->EnableWindow(TRUE);
    ok->ShowWindow(SW_SHOW);
  }
  ShowButton(kWizardBackButton, false);
  ShowButton(kWizardNextButton, false);
}

// The wizard's values reach the pages even when its check fails, while the wizard is reloaded from
// the pages only after they were saved.
bool SiteDefnDlg::SaveCurrentMode(bool validate) {
  if (mode_ == kWizardMode) {
    const bool saved = wizardSheet_.ValidateAllPages(validate) != FALSE;
    editSheet_.RefreshFromWizard();
    return saved;
  }
  if (mode_ == kAdvancedMode) {
    if (!editSheet_.SaveAllPages(validate)) return false;
    wizardSheet_.ReloadPages();
    return true;
  }
  return false;
}

void SiteDefnDlg::OnTabChange() {
  const int tab = tabs_.GetCurSel();
  if (tab == mode_) return;
  // Saving comes first in the condition because it must run in either case. A failed check does
  // not keep the user from the page list, but it does keep them from the wizard.
  if (SaveCurrentMode(true) || tab == kAdvancedMode) {
    mode_ = tab;
    ShowMode();
  } else {
    // The control has already moved its mark to the new tab, so it is set back to the view still
    // showing.
    tabs_.SetCurSel(mode_);
  }
}

void SiteDefnDlg::SwitchToTab(int tab) {
  // Setting the tab in code sends no TCN_SELCHANGE, so the change is handled by a direct call.
  tabs_.SetCurSel(tab);
  OnTabChange();
}

BOOL SiteDefnDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == kSiteModeTabs && header->code == TCN_SELCHANGE) {
    OnTabChange();
    return TRUE;
  }
  return CListSheetDialog::OnNotify(wParam, lParam, pResult);
}

// Every page checks what it holds, so that a field left wrong on a page
// the user went past is not accepted unseen. The wizard's steps hand their values to the pages first, without the
// shared checks, which the pages then run on them.
void SiteDefnDlg::OnOK() {
  bool saved = true;
  if (mode_ == kWizardMode) {
    SiteValidationSuppressed quiet;
    saved = SaveCurrentMode(true);
  }
  if (!saved || !editSheet_.CheckAllPages()) return;
  // The wizard's finish makes the local root folder the user was told of.
  if (mode_ == kWizardMode && (!wizardSheet_.Finish() || !wizardSheet_.summaryPage->rootReady)) return;
  // Done before Accept, while the list entry still has the name the recent sites know it by.
  if (!definition_.isNewSite) {
    CSites& sites = CSites::Get();
    const CSiteInfo* entry = sites.GetAt(definition_.siteIndex);
    const CString listed = entry ? entry->m_SiteName : CString();
    if (definition_.site.m_SiteName != listed) sites.RenameRecentSite(listed, definition_.site.m_SiteName);
  }
  editSheet_.Accept();
  EndDialog(IDOK);
  // Reached only when the edit is accepted, so a cancelled dialog does not change the mode
  // remembered for the next one. EndDialog merely marks the dialog as finished, so mode_ can still
  // be read.
  pl::AppProfile().WriteProfileInt(kSitePreferencesGroup, kShowWizardTabValue, mode_);
}

// Closes without OnOK's checks and without calling Accept, so it does not write the site back
// itself.
void SiteDefnDlg::FinishFromWizard(bool accept) {
  if (!accept) {
    OnCancel();
    return;
  }
  EndDialog(IDOK);
  pl::AppProfile().WriteProfileInt(kSitePreferencesGroup, kShowWizardTabValue, mode_);
}

void SiteDefnDlg::OnHelp() {
  if (mode_ != kWizardMode) {
    ShowPageHelp();
    return;
  }
  CWizardPage* page = wizardSheet_.GetActivePage();
  ShowDialogHelp(kPageHelpBase + static_cast<DWORD>(page ? page->GetHelpID() : 0), kHelpContextCommand);
}

void SiteDefnDlg::OnBack() {
  // The step to open at is void once the user moves; ShowMode notes a new one when the wizard is
  // left.
  wizardPageToShow_ = -1;
  wizardSheet_.Back();
}

void SiteDefnDlg::OnNext() {
  wizardPageToShow_ = -1;
  // OK is hidden in the wizard, so Next takes its part on the last step.
  if (wizardSheet_.IsOnSummary()) {
    OnOK();
    return;
  }
  wizardSheet_.Next();
}

bool DefineNewSite(CWnd* parent) {
  CSites& sites = CSites::Get();
  CSiteInfo site;
  site.m_SiteName = sites.MakeUniqueSiteName(CString());
  site.MakeDefaultLocalDirectory();
  sites.Add(std::move(site));
  // The new entry is taken to be the last: with three sites before, its index is 4 - 1 = 3. It has
  // to be in the list first, because the dialog's constructor copies it from there.
  SiteDefnDlg dialog(parent, sites.GetCount() - 1, true, -1, -1);
  if (dialog.DoModal() == IDOK) return true;
  dialog.Definition().Abandon();
  return false;
}
