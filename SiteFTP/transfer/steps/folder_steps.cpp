/*
 * Makes missing folder chains by recursion: each call sees to the parent first and then creates
 * its own level, so a failure higher up keeps the lower levels from being created. The server side
 * works through the site's agent, the local side through the Windows call. The notifying local
 * variant also offers its levels to the listeners and lets their answer change the result.
 */
#include "SiteFTP/transfer/steps/folder_steps.h"

#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "foundation/files/file_names.h"
#include "platform/fs/file_ops.h"

namespace {

constexpr int kFolderThere = 521;

void DropClosing(CString& path, char16_t separator) {
  if (!path.IsEmpty() && path[path.GetLength() - 1] == separator) path = path.Left(path.GetLength() - 1);
}

// The separator stays on: "/a/b" gives "/a/". A path without a separator gives an empty string,
// which is what ends the recursions below.
CString ParentOf(const CString& path, char16_t separator) { return path.Left(path.ReverseFind(separator) + 1); }

bool SameFolder(CString a, CString b) {
  DropClosing(a, u'\\');
  DropClosing(b, u'\\');
  return a.CompareNoCase(b) == 0;
}

}  // namespace

// The path is split at each backslash and joined again, so a closing backslash survives as an
// empty last segment: "C:\a\..\b\" becomes "C:\b\".
bool NormalizeLocalPath(CString& path) {
  std::vector<CString> kept;
  int start = 0;
  const int length = path.GetLength();
  bool changed = false;
  while (start <= length) {
    int end = path.Find(u'\\', start);
    if (end < 0) end = length;
    const CString segment = path.Mid(start, end - start);
    // The first segment is the drive or the share's start: never removed.
    if (segment == u"." && !kept.empty()) {
      changed = true;
    } else if (segment == u".." && kept.size() > 1 && kept.back() != u"..") {
      kept.pop_back();
      changed = true;
    } else {
      // A ".." lands here when only the first segment is left or another ".." precedes it, so
      // "C:\..\x" stays as it is.
      kept.push_back(segment);
    }
    start = end + 1;
  }
  if (!changed) return false;
  CString joined;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) joined += u'\\';
    joined += kept[i];
  }
  path = joined;
  return true;
}

int CreateRemoteFolderPath(CString remotePath, bool notify, CSiteInfo* site) {
  if (remotePath.IsEmpty()) return 0;
  DropClosing(remotePath, u'/');
  if (remotePath.IsEmpty()) return 0;
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return -1;
  // The deepest folder that already exists stops the climb.
  if (agent->ItemExists(remotePath, site)) return 0;
  int result = CreateRemoteFolderPath(ParentOf(remotePath, u'/'), notify, site);
  bool made = false;
  if (result == 0) {
    result = agent->MakeFolder(remotePath, site);
    made = result == 0;
    // A folder that appeared between the look and the making is a success, but made stays false
    // and it is not announced.
    if (result == kFolderThere) result = 0;
  }
  CString root = RemoteRootOf(*site);
  // remotePath has lost its closing slash, so the root must lose its own before the two are
  // compared.
  DropClosing(root, u'/');
  if (made && notify && remotePath != root) {
    TransferManager manager(site);
    manager.SetText3(remotePath);
    manager.Notify(kTransferServerFolderCreated);
  }
  return result;
}

int CreateLocalFolderPath(CString localPath, bool flag, CSiteInfo*, CString displayPath) {
  // The whole path is the longest of the chain, so testing it first means that a path of 261
  // characters fails before any level is made.
  if (localPath.GetLength() > kLocalPathLimit) return kPathTooLong;
  if (localPath.IsEmpty()) return 0;
  DropClosing(localPath, u'\\');
  const CString parent = ParentOf(localPath, u'\\');
  // "C:\" has become "C:" here and has no parent, so a drive is never created.
  if (parent.IsEmpty()) return 0;
  if (FolderExists(localPath)) return 0;
  const int result = CreateLocalFolderPath(parent, flag, nullptr, displayPath.IsEmpty() ? localPath : displayPath);
  if (result != 0) return result;
  return CreateDirectoryW(localPath, nullptr) ? 0 : -1;
}

int CreateLocalFolderPathNotify(CString localPath, bool notify, CSiteInfo* site, CString displayPath) {
  NormalizeLocalPath(localPath);
  if (localPath.GetLength() > kLocalPathLimit) return kPathTooLong;
  if (localPath.IsEmpty()) return 0;
  DropClosing(localPath, u'\\');
  const CString parent = ParentOf(localPath, u'\\');
  if (parent.IsEmpty()) return 0;
  if (FolderExists(localPath)) return 0;
  int result = CreateLocalFolderPathNotify(parent, true, site, displayPath.IsEmpty() ? localPath : displayPath);
  if (result == 0) result = CreateDirectoryW(localPath, nullptr) ? 0 : -1;
  // The site's own local root is made without a notice.
  if (site && SameFolder(localPath, site->m_LocalDirectory)) return result;
  TransferManager manager(site);
  manager.SetText3(localPath);
  manager.Notify(kTransferLocalFolderLevelCreated);
  if (manager.folderCreationReported()) {
    if (result == 0) {
      NotifyLocalItemCreated(localPath, notify, site);
    } else if (result == -1) {
      // The changed code tells the caller that a listener took the failure over. A parent's
      // kLocalFolderReported or kPathTooLong passes through the lower levels unchanged.
      result = kLocalFolderReported;
    }
  }
  return result;
}

void NotifyLocalItemCreated(CString path, bool notify, CSiteInfo* site) {
  if (!notify) return;
  TransferManager manager(site);
  manager.SetText3(path);
  manager.Notify(kTransferLocalItemCreated);
}
