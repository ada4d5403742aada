// What every location operation does around a channel call: run it on a
// fresh network callback and wait; and address texts in the library's
// UTF-8 and back; folders as listings and addresses give them.
#pragma once

#include <string>

#include "SiteManager/net_callback.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/uri.h"

namespace location_call {

template <typename Start>
void RunAndWait(Start start) {
  CZNetCallback callback;
  start(&callback);
  callback.Wait();
}

inline std::string Utf8(const CString& text) { return pl::ToUtf8(text); }
inline CString Text(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

// The native form of a local path (the last name need not exist yet);
// empty when the path cannot be mapped.
inline std::string NativePath(const CString& path) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != 0) native.clear();
  return native;
}

// A listing entry that is a folder or a link to one.
inline bool IsFolderEntry(const QVVerIR::NetDirEntry& entry) {
  return entry.kind == QVVerIR::kNetItemFolder ||
         (entry.kind == QVVerIR::kNetItemLink && entry.linkTargetKind == QVVerIR::kNetItemFolder);
}

// A folder's address ends in a slash.
inline QVVerIR::URI FolderURI(const CString& text) {
  QVVerIR::URI folder(Utf8(text));
  if (!folder.IsEmpty() && !folder.IsDirectory()) folder.SetPath(folder.GetPath() + "/");
  return folder;
}

}  // namespace location_call
