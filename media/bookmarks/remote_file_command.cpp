/*
 * Lets the user choose a file on a defined site and optionally shows it in a browser. The start
 * address comes from the given browser or else from the active page, is moved out of a
 * work-in-progress folder, and goes to the chooser. The result then goes to the caller, the
 * browser or both.
 */
#include "media/bookmarks/remote_file_command.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/workflow/site_workflow_settings.h"
#include "foundation/strings/string_tables.h"
#include "media/browser/tl_browser.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_browser.h"
#include "siteviews/shared/browse/remote_file_choosing.h"

namespace {

// Made on first use, without its window.
FrameBrowser* ActiveFrameBrowser() {
  const CorvelApp* app = GetCorvelApp();
  auto* frame = app ? dynamic_cast<CZCorvelFrame*>(app->GetActiveFrame()) : nullptr;
  return frame ? frame->GetBrowser(false) : nullptr;
}

}  // namespace

bool IsInWorkInProgressFolder(const CString& address) {
  const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (!site) return false;
  const CString folder = GetSiteWorkflowSettings().WorkInProgressFolder(*site);
  if (folder.IsEmpty()) return false;
  const CString asFolder = address.Right(1) == u"/" ? address : address + u"/";
  return asFolder.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

bool RemoteFileBrowserCommand(TLBrowser* browser, bool navigate, CString* address, const CString* title) {
  if (CSites::Get().GetCount() == 0) {
    LocalizedMessageBox(u"FileBrowserTool/no connections defined", MB_OK | MB_ICONSTOP);
    return false;
  }
  // An active page is required even when a browser supplies the start address.
  FileStateManager* page = FileStateManager::GetActive();
  if (!page) return false;
  CString start;
  if (browser) {
    browser->GetURL(start);
  } else {
    start = page->GetURL(false, false);
  }
  if (IsInWorkInProgressFolder(start)) {
    const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(start);
    // The chooser starts at the site's root instead, or without an address if the second lookup
    // finds no site.
    start = site ? site->GetRootURL() : CString();
  }
  CString folder;
  CString fileName;
  CString chosen;
  int site = -1;
  if (!ChooseRemoteFile(start, 0, false, true, nullptr, folder, fileName, site, chosen, title, false, nullptr))
    return false;
  // Stored before the navigate test, so a caller that only wants the address gets it too.
  if (address) *address = chosen;
  if (!navigate) return true;
  if (browser) {
    browser->Navigate(chosen, 1);
  } else if (FrameBrowser* shown = ActiveFrameBrowser()) {
    shown->Navigate(chosen);
  }
  return true;
}
