// The formatter of user-facing messages: printf-style conversions that a
// translation may reorder by marking each with "^" and the 0-based position
// of its argument ("%s^1 ... %s^0"). The caller always passes the arguments
// in position order.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/strings/format.h"

// Reordering applies to 2 to 16 conversions whose markers name each position
// once; otherwise (and for one conversion) the markers are removed and the
// arguments taken in the caller's order. "%%" is a percent sign.
void FormatUIText(CString& out, const char16_t* format, pl::FormatArgs args);

template <typename... Args>
void FormatUIText(CString& out, const char16_t* format, const Args&... args) {
  FormatUIText(out, format, pl::FormatArgs(pl::MakeFormatArgs(args...)));
}
