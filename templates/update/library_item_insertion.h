// A library item file put into a page at a range: linked, as the item's
// comment pair around its markup, or as the markup alone (Ctrl held, or not
// linked). Only an item of the page's own site goes in.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct RunRange;

// The page's site root as the root; false when the page has none.
bool InsertLibraryItemAtDocument(CorvelDoc& doc, const RunRange& range, const CString& itemPath, bool linked);
// False when the item cannot be read or is empty, or belongs to another
// site than the page (the user is told); without a page, whether the item
// can be read.
bool InsertLibraryItem(const CString& siteRootPath, CorvelDoc* doc, const RunRange& range, const CString& itemPath,
                       bool linked);
