/*
 * Edits the site map's home page, column layout, labels and file filters. Values go from the site
 * to the members, through DoDataExchange to the controls, and back to the site in SaveToSite. The
 * home page takes a shorter way: a saving exchange and the browse button both put it through
 * CheckHomePageFile, which may create the file, and then write it to the definition straight away.
 */
#include "siteviews/shared/definition/site_edit_page_site_map.h"

#include "SiteFTP/transfer/glue/new_page_files.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/file_ops.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_edit_sheet.h"

namespace {

// Keeps the final backslash: D:\web\index.htm gives D:\web\. Without a backslash ReverseFind
// returns -1, the length becomes 0 and the result is empty.
CString SiteMapFolderOf(const CString& path) { return path.Left(path.ReverseFind(u'\\') + 1); }

bool SiteMapPathExists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

SiteEditPageSiteMap::SiteEditPageSiteMap(SiteEditSheet& sheet) : SiteEditPage(kSiteMapPageTemplate, sheet) {}

void SiteEditPageSiteMap::LoadFromSite() {
  const CSiteInfo& site = definition_.site;
  homePage_ = site.m_HomePage;
  columns_ = site.m_PagesPerRow;
  columnWidth_ = site.m_ColumnWidth;
  // Kept so that SaveToSite can tell whether the user changed the width.
  loadedColumnWidth_ = columnWidth_;
  showHiddenFiles_ = site.m_ShowHiddenFiles ? TRUE : FALSE;
  showDependentFiles_ = site.m_ShowDependentFiles ? TRUE : FALSE;
  showPageTitles_ = site.m_ShowPageTitles ? TRUE : FALSE;
  // The two label choices are opposites, so the second is derived and not stored in the site.
  showFileNames_ = showPageTitles_ ? FALSE : TRUE;
}

// Returns false and writes nothing unless the page was marked changed.
bool SiteEditPageSiteMap::SaveToSite() {
  if (!IsChanged()) return false;
  CSiteInfo& site = definition_.site;
  site.m_HomePage = homePage_;
  site.m_PagesPerRow = columns_;
  site.m_ColumnWidth = columnWidth_;
  // Widths stored for single columns would keep them from taking the new
  // width.
  if (columnWidth_ != loadedColumnWidth_) site.m_SiteViewColumns.clear();
  site.m_ShowHiddenFiles = showHiddenFiles_ != FALSE;
  site.m_ShowDependentFiles = showDependentFiles_ != FALSE;
  site.m_ShowPageTitles = showPageTitles_ != FALSE;
  ClearChanged();
  return true;
}

// Works on homePage_ itself, completing a bare name in place, so callers go on with the full path.
// False means that the user declined to create the file or that creating it failed.
bool SiteEditPageSiteMap::CheckHomePageFile() {
  if (homePage_.IsEmpty()) return true;
  if (homePage_.Find(u'\\') < 0) homePage_ = definition_.site.m_LocalDirectory + homePage_;
  if (SiteMapPathExists(homePage_)) return true;
  const CString name = homePage_.Mid(homePage_.ReverseFind(u'\\') + 1);
  CString question;
  FormatNumberedString(question, kCreateHomePageText, name.GetString());
  if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) return false;
  const int code = NewLocalPageFile(homePage_, GetDefaultDocumentTypeName());
  // Zero means the page was created; another code is shown to the user in the message.
  if (code != 0) {
    CString failure;
    FormatNumberedString(failure, kHomePageNotCreatedText, name.GetString(), code);
    AfxMessageBox(failure, MB_OK);
    return false;
  }
  MarkChanged();
  // The new file is not yet in the site window's list. SendMessage waits, so the command has been
  // handled before this method returns.
  if (CWnd* siteWindow = sheet_.Dialog().GetParent()) siteWindow->SendMessage(WM_COMMAND, kRefreshLocalFilesCommand);
  return true;
}

// A warning only: the home page is kept either way, and the callers do not learn the outcome.
void SiteEditPageSiteMap::WarnIfOutsideRoot() const {
  if (homePage_.IsEmpty()) return;
  CString folder = SiteMapFolderOf(homePage_);
  CString root = definition_.site.m_LocalDirectory;
  // Find is case-sensitive while Windows paths are not, so both copies are lowered before
  // comparing.
  folder.MakeLower();
  root.MakeLower();
  if (folder.Find(root.GetString()) < 0) AfxMessageBox(LookupNumberedString(kHomePageNotInRootText), MB_OK);
}

void SiteEditPageSiteMap::DoDataExchange(CDataExchange* pDX) {
  SiteEditPage::DoDataExchange(pDX);
  DDX_Check(pDX, kSiteMapDependentBox, showDependentFiles_);
  DDX_Check(pDX, kSiteMapHiddenBox, showHiddenFiles_);
  DDX_Text(pDX, kSiteMapColumnsEdit, columns_);
  // Each range check directly follows the exchange of its edit, so a failure refers to the right
  // control.
  DDV_MinMaxInt(pDX, columns_, 1, 9999);
  DDX_Text(pDX, kSiteMapWidthEdit, columnWidth_);
  DDV_MinMaxInt(pDX, columnWidth_, 70, 1000);
  DDX_Check(pDX, kSiteMapPageTitlesChoice, showPageTitles_);
  DDX_Check(pDX, kSiteMapFileNamesChoice, showFileNames_);
  DDX_Text(pDX, kSiteMapHomePageEdit, homePage_);
  DDX_Control(pDX, kSiteMapBrowseButton, browseButton_);
  // Checked even while the shared validators are silenced: a missing home
  // page is offered for creation whenever the page's data is taken.
  if (pDX->m_bSaveAndValidate && GetFocus() != &browseButton_) {
    // Fail throws, so a refused home page never reaches the definition below. With the focus on
    // the browse button this block is skipped, so OnBrowse can read the page without questions
    // about a name that is about to be replaced.
    if (!CheckHomePageFile()) pDX->Fail();
    definition_.site.m_HomePage = homePage_;
    WarnIfOutsideRoot();
  }
  DDX_Control(pDX, kSiteMapDependentBox, dependentBox_);
  DDX_Control(pDX, kSiteMapHiddenBox, hiddenBox_);
}

void SiteEditPageSiteMap::PrepareControls() {
  ThemeCheckBoxes({&dependentBox_, &hiddenBox_});
  firstActivation_ = true;
}

// The flag is used up by the first activation that finds no home page, even when the site has no
// default to offer. If the user later clears the field, it stays empty.
BOOL SiteEditPageSiteMap::CanActivate() {
  if (firstActivation_ && homePage_.IsEmpty()) {
    homePage_ = definition_.site.GetDefaultHomePage();
    if (!homePage_.IsEmpty()) {
      MarkChanged();
      ShowValues();
    }
    firstActivation_ = false;
  }
  return TRUE;
}

void SiteEditPageSiteMap::ChooseLabels(bool pageTitles) {
  // Reads the page first, so that text typed in the edits is not lost when ShowValues writes the
  // members back.
  UpdateData(TRUE);
  showPageTitles_ = pageTitles ? TRUE : FALSE;
  showFileNames_ = pageTitles ? FALSE : TRUE;
  ShowValues();
  MarkChanged();
}

void SiteEditPageSiteMap::OnBrowse() {
  UpdateData(TRUE);
  const CString filter = CString(LookupNumberedString(kAllFilesFilterText)) + u"|*.*|";
  const CString folder = homePage_.IsEmpty() ? definition_.site.m_LocalDirectory : SiteMapFolderOf(homePage_);
  CString startName = homePage_;
  if (!folder.IsEmpty() && homePage_.Left(folder.GetLength()).CompareNoCase(folder) == 0)
    startName = homePage_.Mid(folder.GetLength());
  CFileDialog dialog(TRUE, nullptr, startName, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, this);
  // The dialog structure keeps bare pointers, so folder and title must stay alive and unchanged
  // until DoModal returns.
  dialog.m_ofn.lpstrInitialDir = folder.GetString();
  const CString title = LookupNumberedString(kHomePagePickerTitleText);
  dialog.m_ofn.lpstrTitle = title.GetString();
  if (dialog.DoModal() != IDOK) return;
  homePage_ = dialog.GetPathName();
  if (!CheckHomePageFile()) return;
  ShowValues();
  WarnIfOutsideRoot();
  definition_.site.m_HomePage = homePage_;
  MarkChanged();
}

BOOL SiteEditPageSiteMap::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_CHANGE && (id == kSiteMapColumnsEdit || id == kSiteMapWidthEdit || id == kSiteMapHomePageEdit)) {
    // Text set by code is swallowed here without marking the page.
    if (IsUserChange()) MarkChanged();
    return TRUE;
  }
  if (code != BN_CLICKED) return SiteEditPage::OnCommand(wParam, lParam);
  switch (id) {
    case kSiteMapFileNamesChoice: ChooseLabels(false); return TRUE;
    case kSiteMapPageTitlesChoice: ChooseLabels(true); return TRUE;
    case kSiteMapBrowseButton: OnBrowse(); return TRUE;
    // The new state is read from the boxes at the next exchange.
    case kSiteMapDependentBox:
    case kSiteMapHiddenBox: MarkChanged(); return TRUE;
    default: return SiteEditPage::OnCommand(wParam, lParam);
  }
}
