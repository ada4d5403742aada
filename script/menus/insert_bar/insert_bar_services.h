// What the insert bar takes from the application around it that is built
// elsewhere; installed by its owners, until then the neutral answer beside
// each slot applies.
#pragma once

#include "platform/base/strings/cstring.h"

struct InsertBarServices {
  // The focus area in its detailed form ("document", "textView", "html",
  // ...); "document" when not installed.
  CString (*focusAreaName)() = nullptr;
};

InsertBarServices& GetInsertBarServices();
CString FocusAreaName();
