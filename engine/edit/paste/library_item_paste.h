// A library item put into a page: the item's text parsed and placed at a
// range as one recorded edit, either inside a library item run (the item's
// comment pair, so that later updates find it) or as plain markup.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
struct AttrList;

// The first META at the top of the parsed item that has a content (the
// item's own encoding, which the page states for itself) is unlinked and
// freed.
void RemoveEncodingMeta(Run* fragment, CorvelDoc& doc);

// The item's text (its encoding META dropped) inside a library item run
// that carries the attributes (SRC, and what else the caller sets), in
// place of the range's content. Negative, the page as it was, when the text
// makes no run or the edit fails.
HRESULT InsertLibraryItem(CorvelDoc& doc, const RunRange& range, const CString& itemText, const AttrList& attributes);
// The markup (a library item's, without its encoding META) in place of
// the range's content; label names the edit (empty: the markup). Negative,
// the page as it was, on failure.
HRESULT InsertSource(CorvelDoc& doc, const RunRange& range, const CString& markup, const CString& label);
