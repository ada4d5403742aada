// The library items of a page's markup: the stretches between a
// "#BeginLibraryItem" comment naming the item's file and its
// "#EndLibraryItem" comment, found, compared with the item's file and
// replaced by it.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct LibraryItemStretch {
  CString source;       // the comment's address, as written
  size_t contentStart;  // just after the begin comment
  size_t contentEnd;    // at the end comment
};

// The top-level library items of the text in document order (an item
// inside another is the outer item's content).
std::vector<LibraryItemStretch> FindLibraryItems(const CString& text);

// The item's file text and the page's copy of it say the same: trailing
// white space is ignored, and so is the file's first META tag (which only
// declares the file's encoding).
bool LibraryItemMatches(const CString& fileText, const CString& pageCopy);
