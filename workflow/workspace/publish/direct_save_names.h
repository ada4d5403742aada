// How a page edited in place is named when it is saved and published in
// one step: when it must go under a new name, and what a typed name
// without extension becomes.
#pragma once

#include "platform/base/strings/cstring.h"

// The page's own file cannot take the save when it is read-only, so the
// user is asked for a new name instead.
bool DirectSaveNeedsNewName(bool saveAsAsked, const CString& pagePath);

// A chosen name without extension keeps the page's, so the page stays a
// page of its type.
CString WithPageExtension(const CString& chosenPath, const CString& pagePath);

// Paths here come with either separator; -1 when there is none.
int LastPathSeparator(const CString& path);
