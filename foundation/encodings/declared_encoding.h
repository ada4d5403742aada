// The charset a text declares: the "encoding=" of an XML declaration, and
// the "charset=" (or "charset:") of a meta content or style text. Names are
// given as written; code pages come from the encoding table.
#pragma once

#include "platform/base/strings/cstring.h"

// The character after "encoding=" is taken as the quote and skipped; the
// name runs to white space, that quote or the end. True when the name is
// known; false (nothing written) without "encoding=".
bool SniffXmlDeclEncoding(const CString& text, CString& name, int& codePage);
// The earlier of "charset=" and "charset:"; blanks skipped, the name runs to
// the next blank, then loses quotes at its ends. True when it is known.
bool SniffCharsetDeclaration(const CString& text, CString& name, int& codePage);
