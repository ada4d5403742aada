// The local files of the page workflow's drafts: names not yet taken, the
// design-note file of a local file, and the "(New)" marker of new pages.
// Local paths use the backslash. User-interface thread only.
#pragma once

#include "platform/base/strings/cstring.h"

// The path of an empty file this call created: base + suffix, then base +
// "_000" (or "temp_000" with tempPrefix) + suffix and so on to 998; empty
// when every name is taken or the file system refuses.
CString CreateUniqueFile(const CString& base, const CString& suffix, bool alwaysNumber, bool tempPrefix);
// folder\_notes\name.qno.
CString GetDesignNotePathForLocalFile(const CString& path);

CString GetNewPageMarker();
// about(New).html -> about.html; the marker alone is no name.
bool RemoveNewPageMarker(CString& name);
// Cuts s after its last c unless s ends with c; without c, appends it.
void CutAfterLastChar(CString& s, char16_t c);
