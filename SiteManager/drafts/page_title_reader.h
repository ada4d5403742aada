// A page file's title without opening the page: the file is decoded in the
// code page it declares or shows and only its title element is read.
#pragma once

#include "platform/base/strings/cstring.h"

// Empty when the page has no title or the file cannot be read.
CString ReadTitleOfPageFile(const CString& path);
// The title of a page's text, trimmed; empty without one.
CString ReadTitleOfPageText(const CString& text);
