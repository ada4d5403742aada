// What every location operation does around a channel call: run it on a
// fresh network callback and wait; and address texts in the library's
// UTF-8 and back.
#pragma once

#include <string>

#include "SiteManager/net_callback.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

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

}  // namespace location_call
