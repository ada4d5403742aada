// Texts spliced into script source that the program makes (a menu item's id
// passed to receiveArguments, a dynamic entry's id): quoted so that the
// script reads them back as one string, whatever they hold.
#pragma once

#include "platform/base/strings/cstring.h"

// "it's" gives 'it\'s'; backslashes, both quotes, CR and LF are escaped.
CString QuoteScriptString(const CString& text);

// What separates a dynamic menu entry's label from its id.
inline constexpr char16_t kDynamicEntryIdMark[] = u";id=";
inline constexpr int kDynamicEntryIdMarkLength = 4;

// A dynamic menu entry "Label;id=text" with its id made one quoted script
// string: a pair of enclosing single quotes already there is taken off
// first, so "Home;id=home" and "Home;id='home'" both give "Home;id='home'".
// Entries without ";id=" stay as they are.
CString QuoteDynamicEntryId(const CString& entry);
