// Numbered texts of the resource library that the page document shows: menu
// labels, accelerator texts, the default title and the link fix-up notice.
// A text missing from the library falls back to the program's own wording.
#pragma once

#include "platform/base/strings/cstring.h"

constexpr UINT kLinksNotUpdatedStringId = 2015;
constexpr UINT kRedoStringId = 2039;
constexpr UINT kRepeatStringId = 2040;
constexpr UINT kUndoStringId = 2043;
constexpr UINT kDefaultTitleStringId = 2044;
constexpr UINT kControlKeyStringId = 2134;
constexpr UINT kRedoKeyStringId = 9003;
constexpr UINT kUndoKeyStringId = 9006;

CString LoadDocResourceText(UINT id);
