// The script-defined menu bars of the program's windows, and the site that
// holds a page.
#include "SiteFTP/definitions/site_list.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/win_app.h"
#include "shell/app/corvel_app.h"

void CorvelApp::RefreshMenus() {
  std::vector<CWnd*> windows;
  // In top-level mode the main window alone carries the menu bar; otherwise each document frame
  // has its own.
  if (Services().IsTopLevelMode()) {
    if (m_pMainWnd != nullptr) windows.push_back(m_pMainWnd);
  } else {
    for (CorvelFrame* frame : Services().DocumentFrames()) windows.push_back(frame);
  }
  for (CWnd* window : windows) Services().SetScriptMenuBar(window, u"TLMainWindow");
  // Added after the first loop, so the site window gets its own menu bar and still takes part in
  // the redraw.
  CWnd* site = Services().GetSiteFrame();
  if (site != nullptr) {
    Services().SetScriptMenuBar(site, u"TLMainSite");
    windows.push_back(site);
  }
  for (CWnd* window : windows) Services().RedrawMenuBar(window);
}

void CorvelApp::SetInMenuLoop(BOOL inMenuLoop) {
  // Only entering the loop clears the cache; a second TRUE in a row keeps it.
  if (inMenuLoop && !inMenuLoop_) Services().ClearCachedCommandState();
  inMenuLoop_ = inMenuLoop;
}

// A local root ends with a backslash, so "C:\site\" does not hold
// "C:\site2\page.htm".
CSiteInfo* CorvelApp::FindSiteForLocalPath(const CString& path) const {
  const CSites& sites = CSites::Get();
  for (int index = 0; index < sites.GetCount(); ++index) {
    CSiteInfo* site = sites.GetAt(index);
    const CString& root = site->m_LocalDirectory;
    // An empty root would match every path, because Left(0) equals it.
    if (root.IsEmpty() || root.GetLength() > path.GetLength()) continue;
    // The first site in list order wins, not the longest root: "C:\site\" listed before
    // "C:\site\sub\" also takes the pages in sub.
    if (path.Left(root.GetLength()).CompareNoCase(root) == 0) return site;
  }
  return nullptr;
}

CString FindSiteRootForURL(const CString& url) {
  CorvelApp* app = GetCorvelApp();
  if (app == nullptr) return CString();
  CString path;
  URLToPath(url, path);
  const CSiteInfo* site = app->FindSiteForLocalPath(path);
  return site != nullptr ? site->m_LocalDirectory : CString();
}
