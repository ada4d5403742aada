// The captions of tree-list pages name where the page is listed:
// "Parent[order]|Title[order]", each part trimmed, the parent part and both
// orders optional ("Web|Server[1]", "Users[3]", "Alpha").
#pragma once

#include "platform/base/strings/cstring.h"

struct TreeListCaption {
  CString parentTitle;  // empty: a top-level page
  int parentOrder = -1;
  CString title;
  int order = -1;
};

TreeListCaption ParseTreeListCaption(const CString& caption);
