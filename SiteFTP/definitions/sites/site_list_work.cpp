/*
 * Supports the site list around transfers, the site window and the stored sites. Much of the work
 * goes through optional function pointers from GetSiteListServices, each tested for null before
 * its call. BeginOperation rearms the dependent-files question, AskDependentFiles then asks it at
 * most once and keeps the answer in two flags, and SuspendDependents switches both flags off until
 * ResumeDependents. The window methods share m_pSiteFrame and m_SiteWindowClosed.
 */
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/afx/wnd.h"
#include "platform/base/system/show_window.h"
#include "platform/fs/file_find.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_placement.h"
#include "platform/win/windows/window_pos.h"

namespace {

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The call needs length filled in beforehand. A window whose placement cannot be read counts as
// not minimised.
bool IsMinimised(const CWnd& window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  return ::GetWindowPlacement(window.m_hWnd, &placement) && placement.showCmd == SW_SHOWMINIMIZED;
}

}  // namespace

// Returns false only for an answer of 2. If the question was already asked, is hidden or has no
// service, the stored flags stand and the result is true. An answer of 1 turns dependents on; any
// answer other than 1 or 2 turns them off.
bool CSites::AskDependentFiles(bool forGet) {
  if (m_DependentsAsked) return true;
  m_DependentsAsked = true;
  bool& hide = forGet ? m_HideDependentDialogOnGet : m_HideDependentDialogOnPut;
  // Alt held without Ctrl or Shift brings the dialog up even when it is hidden.
  const bool altAlone = KeyDown(VK_MENU) && !KeyDown(VK_CONTROL) && !KeyDown(VK_SHIFT);
  auto* ask = GetSiteListServices().askDependentFiles;
  if ((hide && !altAlone) || !ask) return true;
  const int answer = ask(forGet, hide);
  if (answer == 2) return false;
  bool& transfer = forGet ? m_GetDependents : m_PutDependents;
  transfer = answer == 1;
  // The key says "Show", so the hide flag is written inverted.
  WriteSiteProfileString(
      kSitePreferencesSection,
      forGet ? u"Show Dependent File Dialog On Get/Check Out" : u"Show Dependent File Dialog On Put/Check In",
      CString(hide ? u"FALSE" : u"TRUE"));
  WriteSiteProfileInt(kSitePreferencesSection, forGet ? u"Get Dependents" : u"Put Dependents", transfer);
  return true;
}

// Marking the question as asked makes AskDependentFiles return at once, so the cleared flags stay
// cleared. There is one saved pair, so calls must not nest: a second call before ResumeDependents
// would save the cleared values.
void CSites::SuspendDependents() {
  m_DependentsSuspended = true;
  m_DependentsAsked = true;
  m_SavedPutDependents = m_PutDependents;
  m_SavedGetDependents = m_GetDependents;
  m_PutDependents = false;
  m_GetDependents = false;
}

void CSites::ResumeDependents() {
  m_DependentsSuspended = false;
  m_DependentsAsked = false;
  m_PutDependents = m_SavedPutDependents != 0;
  m_GetDependents = m_SavedGetDependents != 0;
}

bool CSites::BeginOperation() {
  // While suspended the mark must stay, or the question could come up and set the flags again.
  if (!m_DependentsSuspended) m_DependentsAsked = false;
  return true;
}

void CSites::TransferWithoutDependents(const CString& path) {
  SuspendDependents();
  if (auto* transfer = GetSiteListServices().transferDocument) transfer(path);
  ResumeDependents();
}

CString CSites::GetSiteHomePage(int index) {
  CSiteInfo* site = GetAt(index);
  if (!site) return CString();
  auto* rolePage = GetSiteListServices().roleHomePage;
  const CString page = rolePage ? rolePage(*site) : CString();
  return page.IsEmpty() ? site->m_RootURL : page;
}

// A busy window has its connect cancelled and is not marked closed, so the next call runs the
// checks again. If the operation cannot be claimed, the close is put off and the window already
// marked closed, but the answer is still false.
bool CSites::CloseSiteWindowForExit() {
  const SiteListServices& services = GetSiteListServices();
  if (!m_pSiteFrame) {
    m_SiteWindowClosed = true;
    return true;
  }
  if (services.siteWindowBusy && services.siteWindowBusy()) {
    if (services.cancelSiteWindowConnect) services.cancelSiteWindowConnect();
    return false;
  }
  if (services.setSiteWindowOperation && !services.setSiteWindowOperation(true)) {
    if (services.closeSiteWindowLater) services.closeSiteWindowLater();
    m_SiteWindowClosed = true;
    return false;
  }
  // The claim only tests whether the operation was free, so it is given back at once.
  if (services.setSiteWindowOperation) services.setSiteWindowOperation(false);
  m_SiteWindowClosed = true;
  return true;
}

bool CSites::IsSiteWindowShown() const {
  return m_pSiteFrame && !m_SiteWindowClosed && m_pSiteFrame->IsWindowVisible() && !IsMinimised(*m_pSiteFrame);
}

// Not the exact opposite of IsSiteWindowShown: an open but minimised window still counts as
// visible to Windows, so both return false for it.
bool CSites::IsSiteWindowHidden() const {
  auto* panelFlag = GetSiteListServices().sitePanelFlag;
  const bool flag = panelFlag && panelFlag();
  if (!m_pSiteFrame) return flag ? m_SiteWindowClosed : true;
  if (m_SiteWindowClosed) return true;
  if (m_pSiteFrame->IsWindowVisible()) return false;
  return !flag;
}

void CSites::BringSiteWindowToTop() {
  if (m_pSiteFrame && m_pSiteFrame->IsWindowVisible())
    ::SetWindowPos(m_pSiteFrame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CSites::OnSitesChanged(bool refresh) {
  const SiteListServices& services = GetSiteListServices();
  if (services.refreshDocuments) services.refreshDocuments();
  if (services.refreshTemplateLists) services.refreshTemplateLists();
  if (refresh && services.resetSiteMapView) services.resetSiteMapView();
  if (IsSiteWindowShown() && services.refreshSitePanel) services.refreshSitePanel(m_CurrentSite == -1);
}

void CSites::MigrateFromPreviousVersion(bool older) {
  const CString tutorial(u"Configuration/Content/Tutorial/");
  const CString marker(older ? u"Quillory" : u"Quillory 2");
  // Runs backwards so that a removal shifts only entries already handled.
  for (int i = GetCount() - 1; i >= 0; --i) {
    CSiteInfo* site = GetAt(i);
    if (site->m_RemoteAccess.m_RemoteDirectory.Find(tutorial) >= 0) {
      RemoveAt(i);
      continue;
    }
    if (!site->m_UserAlias.IsEmpty()) site->m_FullName = site->m_UserAlias;
    site->m_LocalDirectory.Replace(marker, u"Quillory 3");
    site->m_ImageDirectory.Replace(marker, u"Quillory 3");
  }
}

bool CSites::DeleteOldLocalCaches() {
  CString data;
  if (!NeighbourGetUserDataFolder(data) || data.IsEmpty()) return false;
  if (data.Right(1) == u"\\") data = data.Left(data.GetLength() - 1);
  const int slash = data.ReverseFind(u'\\');
  if (slash < 0) return false;
  const CString sites = data.Left(slash) + u"\\Sites\\";
  bool found = false;
  CFileFind finder;
  std::vector<CString> doomed;
  for (BOOL more = finder.FindFile(sites + u"Local*"); more;) {
    // Loads the entry read below and tells whether another follows, so the last entry is still
    // handled when this returns zero.
    more = finder.FindNextFile();
    if (!finder.IsDirectory() || finder.IsDots()) continue;
    found = true;
    doomed.push_back(finder.GetFilePath());
  }
  finder.Close();
  // Deletion waits until the search is closed, so it does not change folders under a running
  // enumeration. The result says that a folder was found, not that its deletion worked.
  for (const CString& folder : doomed) DeleteFolderTree(folder);
  return found;
}
