// File names and local paths (Windows form, backslashes): existence,
// extensions and slash conversions.
#pragma once

#include "platform/base/strings/cstring.h"

bool FileExists(LPCTSTR path);
// Any existing entry, file or folder; false for a path over 259 characters
// without asking the system. Drive roots ("C:") count.
bool FolderExists(const CString& path);

int BackslashesToSlashes(CString& path);
int SlashesToBackslashes(CString& path);

// From the last "." to the end (without the dot when asked); empty without
// a dot.
CString GetPathExtension(const CString& path, bool withoutDot);
// After the last "."; empty without a dot or when a backslash follows it.
CString GetFileExtensionOf(const CString& path);
// The extension of a name when it is short: empty when the name has no dot,
// starts with its only dot, or the extension has over 10 characters (dot
// included) or holds a "/".
CString GetExtensionIfShort(const CString& name, bool keepDot);
// Up to and including the last "/" or "\\"; empty without one.
CString GetPathFolder(const CString& path);
// Cuts at the last "." unless that dot is the first character.
void RemoveExtension(CString& path);
bool StringHasNonLatin1Chars(const CString& text);
