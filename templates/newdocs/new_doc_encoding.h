// The encoding a new page starts in: the default of new documents, or the
// encoding its site's shared settings ask for.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CSiteInfo;

// The page (null: the active one) takes the encoding of new documents; with
// a site whose shared settings name an encoding, that one. With warn, a
// site-wide encoding the interface language cannot show is refused with a
// warning and the default is kept. A change of encoding is one undoable
// edit.
void SetNewDocumentEncoding(CorvelDoc* document, CSiteInfo* site, bool warn);

// Whether pages in that code page can be made under the interface language
// (its three-letter code).
bool IsEncodingUsableForUILanguage(int codePage, const CString& languageCode);
