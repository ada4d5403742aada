// A dynamic menu entry's id, spliced into the script that receives it.
#pragma once

#include "platform/base/strings/cstring.h"

// What separates a dynamic menu entry's label from its id.
inline constexpr char16_t kDynamicEntryIdMark[] = u";id=";
inline constexpr int kDynamicEntryIdMarkLength = 4;

// A dynamic menu entry "Label;id=text" with its id made one quoted script
// string: a pair of enclosing single quotes already there is taken off
// first, so "Home;id=home" and "Home;id='home'" both give "Home;id='home'".
// Entries without ";id=" stay as they are.
CString QuoteDynamicEntryId(const CString& entry);
