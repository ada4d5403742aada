// Opening a file named from outside for direct editing.
#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/locations/location_base.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/commands/page_link_scan.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/launch/direct_edit_workspace.h"
#include "shell/app/launch/frameset_files.h"
#include "shell/app/startup/startup_site_neighbours.h"

namespace {

// Files of the per-user copy of the sites ("../Sites/" beside the user's
// data folder) stand for their site's pages: they are mapped back to the
// page's own place and need none of the checks of a user's file.
bool MapSiteCacheFile(CorvelApp& app, CString& path) {
  CString dataFolder;
  app.GetUserDataFolder(dataFolder);
  if (dataFolder.IsEmpty()) return false;
  CString sitesFolder = dataFolder;
  sitesFolder.TrimRight(u"\\/");
  const int parentEnd = std::max(sitesFolder.ReverseFind(u'\\'), sitesFolder.ReverseFind(u'/'));
  if (parentEnd < 0) return false;
  sitesFolder = sitesFolder.Left(parentEnd + 1) + u"Sites";
  if (path.GetLength() <= sitesFolder.GetLength() ||
      path.Left(sitesFolder.GetLength()).CompareNoCase(sitesFolder) != 0) {
    return false;
  }
  const char16_t next = path[sitesFolder.GetLength()];
  if (next != u'\\' && next != u'/') return false;
  CString address;
  PathToFileURL(path, address);
  CString mapped;
  if (NormalizeSiteURL(address, mapped) && !mapped.IsEmpty()) URLToPath(mapped, path);
  return true;
}

DirectEditWorkspaceLookup workspaceLookup = nullptr;

// Reading a page whose file never names the tag would take as long as its
// open, once more.
bool IsFramesetFile(const CString& path) {
  if (!MayHoldFrameset(path)) return false;
  DocumentForPath page;
  return page.Open(path) && page.GetDocument() && page.GetDocument()->GetFramesetRun();
}

CString LockFilePathOf(const CString& address) {
  CString lockAddress;
  CZSiteManager::GetLockFilePath(address, lockAddress);
  CString lockPath;
  URLToPath(lockAddress, lockPath);
  return lockPath;
}

// The workspace shows the page and the site's file states follow it; a
// page no site's states know of (a defined site that names its files
// otherwise) is left to be edited in place.
bool EditInWorkspace(DirectEditWorkspace& workspace, const CString& address) {
  const int state = workspace.FileState(address);
  if (state == kFileStateNotInSite) return false;
  if (state != kFileStateDraft && state != kFileStateNew) {
    if (!workspace.ShowsPage()) workspace.GoToStartPage();
    workspace.SwitchToBrowsing();
    workspace.BeginEditing(address);
  }
  if (workspace.CurrentAddress().CompareNoCase(address) != 0) workspace.GoTo(address);
  return true;
}

}  // namespace

void SetDirectEditWorkspaceLookup(DirectEditWorkspaceLookup lookup) { workspaceLookup = lookup; }

DirectEditWorkspace* DirectEditWorkspaceOf(CFrameWnd* frame) {
  return workspaceLookup && frame ? workspaceLookup(frame) : nullptr;
}

int CorvelApp::ImportConnectionKey(const CString& path, const CString& password) {
  const auto import = GetStartupSiteNeighbours().importConnectionKey;
  return import ? import(path, password) : -1;
}

CFrameWnd* CorvelApp::OpenFileForDirectEdit(const CString& requested) {
  const CString extension = GetExtensionIfShort(requested, false);
  if (extension.CompareNoCase(u"stc") == 0) {
    ImportConnectionKey(requested, CString());
    return nullptr;
  }
  if (!IsEditableExtension(extension)) {
    LocalizedMessageBox(u"workspace/direct edit/error/file is unknown type", MB_ICONSTOP);
    return nullptr;
  }
  CFrameWnd* frame = GetActiveFrame();
  DirectEditWorkspace* workspace = DirectEditWorkspaceOf(frame);
  CString path = requested;
  const bool inCache = MapSiteCacheFile(*this, path);
  CString address;
  PathToFileURL(path, address);
  CString lockPath = LockFilePathOf(address);
  // Whatever happens from here, the workspace refreshes once afterwards.
  const auto finished = [workspace, frame] {
    if (workspace) workspace->ScheduleRefresh();
    return frame;
  };

  if (workspace && ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES && IsFramesetFile(path)) {
    const CString chosen = workspace->PickFramesetPage(address);
    if (chosen.IsEmpty()) return finished();
    address = chosen;
    URLToPath(address, path);
    lockPath = LockFilePathOf(address);
  }

  if (!inCache) {
    const CString fileName = path.Mid(std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1);
    const DWORD attributes = ::GetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      LocalizedMessageBoxFormat(u"workspace/direct edit/error/file not found", MB_ICONSTOP,
                                CString(pl::ToDisplayPath(path.View())));
      return finished();
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      LocalizedMessageBoxFormat(u"workspace/direct edit/warning/file is locked", MB_ICONEXCLAMATION, fileName);
    } else if (::GetFileAttributes(lockPath) != INVALID_FILE_ATTRIBUTES) {
      CString lockText;
      if (!ReadTextFile(lockPath, lockText)) {
        CString reason;
        GetLocalizedString(reason, u"workspace/direct edit/error/lock file unreadable");
        AfxMessageBox(fileName + u"\n" + reason, MB_ICONEXCLAMATION, 0);
        return finished();
      }
      lockText.Trim();
      CString owner, email;
      CZSiteManager::SplitLockOwner(lockText, owner, email);
      // A draft of a site page carries the user's own lock beside it; a user
      // without an alias locks by the e-mail address alone, which the split
      // keeps whole as the owner.
      const CSiteInfo* site = FindSiteForLocalPath(path);
      const bool ownDraft = site && !site->m_IsTemporary &&
                            ((owner == site->m_UserAlias && email == site->m_EmailAddress) ||
                             lockText == CZLocationBase::JoinLockText(site->m_UserAlias, site->m_EmailAddress));
      if (!ownDraft) {
        LocalizedMessageBoxFormat(u"workspace/direct edit/error/file already checked out", MB_ICONSTOP, fileName,
                                  owner);
        return finished();
      }
    }
  }
  // A site serves the file from now on, one made for its folder when no
  // defined site holds it; without one (the user cancelled the choice of
  // the site's root) the file is not opened. The sites name local files
  // by their native form.
  CString siteAddress;
  LocalPathToFileAddress(path, siteAddress);
  // The site's root is guessed from the page's links and the copy fetched
  // for editing is read for its dependent files: one reading serves both.
  const PageLinkScanSharing sharedScan;
  if (!CSites::Get().AddSiteForURL(siteAddress)) return finished();
  if (!workspace || !EditInWorkspace(*workspace, siteAddress)) {
    // Through the page template: the program's own open comes back here.
    CWinApp::OpenDocumentFile(path);
  }
  return finished();
}
