// A page file read whole for an update and written back as it was stored:
// its encoding and byte-order mark kept. Answers are update result codes.
#pragma once

#include "platform/base/strings/cstring.h"

// kApplyNothing when read; a file error's code otherwise.
int ReadPageForUpdate(const CString& path, CString& text, int& codePage, bool& hasBOM);
// kApplyChanged when written; a failure leaves the page as it was.
int WriteUpdatedPage(const CString& path, const CString& text, int codePage, bool hasBOM);
