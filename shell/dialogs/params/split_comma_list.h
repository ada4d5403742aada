// Comma-separated lists as dialogs and form items write them: a comma inside
// double quotes does not split (a quote after a backslash neither opens nor
// closes), and a quoted item loses its quotes, each \" in it becoming ".
#pragma once

#include "platform/base/collections/afxcoll.h"

// Appends the items; a text without commas is one item.
void SplitCommaList(const CString& text, CStringArray& items);
