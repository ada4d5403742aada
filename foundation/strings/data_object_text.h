// Text out of a data object (the clipboard, a drop).
#pragma once

#include "platform/afx/ole_data_object.h"
#include "platform/base/strings/cstring.h"

// When the format is there as global memory, its text is copied out: ANSI
// text (CF_TEXT) through the ANSI code page, every other format as UTF-16,
// up to its first NUL and never past the block. False otherwise.
bool GetDataObjectText(const COleDataObject* data, CString& text, CLIPFORMAT format);
