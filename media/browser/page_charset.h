// What the bytes of a fetched page say of themselves: the charset their
// markup declares, and whether they are a markup page at all.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"

// The charset a META element of the page's head declares; empty when none.
CString DeclaredCharset(const std::string& bytes);
// The code page of a charset name through the encodings table; 1252 for an
// empty or unknown name.
int CodePageOfCharset(const CString& charset);
// An HTML page: a markup file name, or markup at the start of the bytes.
bool LooksLikeMarkup(const std::string& bytes, const CString& url);
