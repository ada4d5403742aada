// What every location operation does around a channel call: run it on a
// fresh network callback and wait; and address texts in the library's
// UTF-8 and back.
#pragma once

#include <string>

#include "SiteManager/net_callback.h"
#include "platform/base/cstring.h"
#include "platform/base/utf.h"

namespace location_call {

template <typename Start>
void RunAndWait(Start start) {
  CZNetCallback callback;
  start(&callback);
  callback.Wait();
}

inline std::string Utf8(const CString& text) { return pl::ToUtf8(text); }
inline CString Text(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

}  // namespace location_call
