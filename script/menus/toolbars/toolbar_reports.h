// The boxes the toolbar reader and the items show: the text of a string key
// formatted with its arguments, in an OK box through the application.
// Reading always goes on once the box is closed.
#pragma once

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/cstring.h"

void ShowToolbarReport(const CString& text);

template <typename... Args>
void ReportToolbarProblem(const char16_t* key, const Args&... args) {
  CString text;
  FormatLocalizedString(text, key, args...);
  ShowToolbarReport(text);
}
