// Texts spliced into script source that the program makes (a menu item's id
// passed to receiveArguments, a file name written back into a behavior
// call): quoted so that the script reads them back as one string, whatever
// they hold.
#pragma once

#include "platform/base/strings/cstring.h"

// "it's" gives 'it\'s'; backslashes, both quotes, CR, LF and the two
// Unicode line separators are escaped, so nothing in the text can end the
// string or the line.
CString QuoteScriptString(const CString& text);
