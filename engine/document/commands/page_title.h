// The page's TITLE as text: read with its line ends as CRLF and trimmed,
// and replaced as one undoable edit.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// The edit step a title change is recorded as.
inline constexpr int kSetPageTitleOpcode = 43;

CString GetPageTitleText(CorvelDoc& page);
// False when the page has no TITLE or its text could not be made.
bool SetPageTitleText(CorvelDoc& page, const CString& text);
