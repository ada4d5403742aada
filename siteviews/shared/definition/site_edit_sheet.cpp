/*
 * Handles the dialog's pages as a group over one shared working copy. AddPages creates them, and
 * from then on a page is found by its index in the list. Checking means UpdateData on the pages
 * that have a window, while saving and loading reach each page, window or not. Accept saves
 * without checking, so CheckAllPages belongs before it.
 */
#include "siteviews/shared/definition/site_edit_sheet.h"

#include "foundation/strings/string_tables.h"
#include "media/preview/browser_list.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_edit_page_cloaking.h"
#include "siteviews/shared/definition/site_edit_page_columns.h"
#include "siteviews/shared/definition/site_edit_page_compatibility.h"
#include "siteviews/shared/definition/site_edit_page_local.h"
#include "siteviews/shared/definition/site_edit_page_server.h"
#include "siteviews/shared/definition/site_edit_page_site_map.h"
#include "siteviews/shared/definition/site_edit_page_workflow.h"

SiteEditSheet::SiteEditSheet(SiteDefinition& definition, CListSheetDialog& dialog)
    : definition_(definition), dialog_(dialog) {}

void SiteEditSheet::AddPages() {
  columnsPage_ = new SiteEditPageColumns(*this);
  // The order must match the position constants in the header: kSiteMapPage is 4, so the site map
  // page stands fifth.
  pages_ = {new SiteEditPageLocal(*this),     new SiteEditPageServer(*this),  new SiteEditPageCloaking(*this),
            new SiteEditPageWorkflow(*this),  new SiteEditPageSiteMap(*this), columnsPage_,
            new SiteEditPageQuillorist(*this)};
  for (SiteEditPage* page : pages_) dialog_.AddPage(page);
}

SiteEditPage* SiteEditSheet::Page(int position) const {
  return position >= 0 && position < static_cast<int>(pages_.size()) ? pages_[position] : nullptr;
}

namespace {

// The order the pages check their fields in: the first to fail is the one
// the user is shown.
constexpr int kCheckOrder[] = {kLocalFolderPage, kServerAccessPage, kDesignNotesPage,  kSiteMapPage,
                               kColumnsPage,     kCloakingPage,     kCompatibilityPage};

}  // namespace

// False means a failed check only; with nothing to save the answer is still true.
bool SiteEditSheet::SaveAllPages(bool validate) {
  if (validate) {
    for (const int position : kCheckOrder) {
      SiteEditPage* page = pages_[static_cast<size_t>(position)];
      if (page->m_hWnd && !page->UpdateData(TRUE)) return false;
    }
  }
  bool saved = false;
  for (SiteEditPage* page : pages_) {
    // SaveToSite stands left of the || on purpose: the other way round, the first page that saved
    // would short-circuit the rest and their edits would be lost.
    if (page != columnsPage_) saved = page->SaveToSite() || saved;
  }
  if (columnsPage_->SaveToSite()) {
    definition_.columnsChanged = true;
    saved = true;
  }
  if (saved) definition_.MarkChanged();
  return true;
}

void SiteEditSheet::ReloadAllPages() {
  for (SiteEditPage* page : pages_) page->LoadFromSite();
}

void SiteEditSheet::RefreshFromWizard() {
  for (const int position : {kLocalFolderPage, kServerAccessPage})
    pages_[static_cast<size_t>(position)]->ShowWorkingCopy();
}

bool SiteEditSheet::CheckAllPages() {
  for (size_t i = 0; i < pages_.size(); ++i) {
    SiteEditPage* page = pages_[i];
    // A page without a window has no fields to read and counts as passed. Pages are tried in list
    // order here, not in kCheckOrder.
    if (!page->m_hWnd || page->UpdateData(TRUE)) continue;
    dialog_.Sheet().SelectPage(static_cast<int>(i));
    return false;
  }
  return true;
}

// The previews shown so far were written under the site's former settings
// (its root, its address), so their copies go.
void SiteEditSheet::Accept() {
  BrowserList& browsers = GetBrowserList();
  for (int index = 0; index < browsers.Count(); ++index) browsers.At(index).DeleteTempFiles();
  // Must come before Commit, which would otherwise miss edits still held by the pages.
  SaveAllPages(false);
  // Closing: no page keeps a control to give the focus back to.
  for (SiteEditPage* page : pages_) page->SetFocusWindow(nullptr);
  definition_.Commit();
}

void SiteEditSheet::UpdateTitle(const CString& siteName) {
  CString title;
  FormatNumberedString(title, kSiteDefinitionTitleText, siteName.GetString());
  dialog_.SetTitle(title);
}
