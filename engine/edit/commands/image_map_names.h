// Finding the image maps of a page by name and choosing map names and ids
// that no other map or element of the page uses, for new maps and for maps
// pasted into the page.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

// A USEMAP value ("#name") or a name, without its one leading "#".
CString StripMapHash(const CString& name);

// The first MAP of the page whose NAME equals the name (case ignored, a
// leading "#" ignored); null when there is none.
Run* FindMapByName(CorvelDoc& doc, const CString& name);

// The runs inside exclude (when given) are the content being replaced: the
// maps their images use do not count as taken.
bool IsMapNameFree(CorvelDoc& doc, const CString& name, const RunRange* exclude);
// Ids compare case-sensitively here; runs inside exclude do not count.
bool IsIdFree(CorvelDoc& doc, const CString& id, const RunRange* exclude);

// "Map" (or prefix + "Map"), then with 2, 3, ... appended until no map of
// the page has the name (case ignored).
CString MakeUniqueMapName(CorvelDoc& doc, const CString& prefix, const RunRange* exclude);
// base, then base with 2, 3, ... appended until no run of the page has the
// id (case ignored).
CString MakeUniqueId(CorvelDoc& doc, const CString& base, const RunRange* exclude);

// Before a fragment is pasted at pasteRange: each MAP of the fragment whose
// id is taken gets a free id from it, and whose NAME is taken gets a free
// name with the old name as prefix ("Map" becomes "MapMap"); the images of
// the fragment that used the old name follow it. The fragment is detached
// from the page, so this records nothing.
void RenamePastedMaps(CorvelDoc& doc, Run* fragment, const RunRange* pasteRange);
