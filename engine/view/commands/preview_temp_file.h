// The temporary page files a preview writes: "TMP" and two base-36 parts
// in the folder, made by creating the file exclusively, so that a name
// already there is never reused and no file is overwritten.
#pragma once

#include "platform/base/strings/cstring.h"

// How many names are tried before giving up.
inline constexpr int kPreviewNameTries = 11;

// Creates an empty file "TMP<a><b>.<extension>" (".htm" when extension is
// empty) in the folder and answers its path; empty when none could be
// made. In the page's folder a and b are the tick count and the time in
// seconds; in a folder shared with other users (unpredictable) they are
// random, so that nobody can lay a file or link there in advance.
CString MakePreviewTempFile(const CString& folder, const CString& extension, bool unpredictable);
// The number written in base 36, lower-case digits.
CString ToBase36(unsigned value);
