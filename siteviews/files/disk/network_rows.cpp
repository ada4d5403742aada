// The network root lists the remote file systems mounted into the path
// space; each is an ordinary disk folder, shown as the row of its mount
// point.
#include "platform/base/strings/utf.h"
#include "platform/fs/file_find.h"
#include "platform/fs/native_path.h"
#include "platform/shell/network_mounts.h"
#include "siteviews/files/file_view.h"

int CFileView::ListShellFolder(const CString& keyPrefix, int position, int level) {
  return AddNetworkMountRows(pl::ListNetworkMounts(), keyPrefix, position, level);
}

int CFileView::AddNetworkMountRows(const std::vector<pl::NetworkMount>& mounts, const CString& keyPrefix, int position,
                                   int level) {
  for (const pl::NetworkMount& mount : mounts) {
    const CString path(pl::FromNative(mount.mountPoint).c_str());
    const int slash = path.ReverseFind(u'\\');
    if (slash < 0) continue;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(path.GetString(), &entry);
    // A mount that cannot be reached shows no row.
    if (search == INVALID_HANDLE_VALUE) continue;
    FindClose(search);
    AddFileSystemRow(keyPrefix, path.Left(slash + 1), CString(), entry, level, position);
  }
  return position;
}
