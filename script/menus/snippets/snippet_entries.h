// New and renamed entries of the Snippets folder, written through the
// configuration folder's per-user overlay. A snippet's shown name lives in
// its file, so renaming a snippet rewrites that name and keeps the file
// (and with it the snippet's identifier and shortcut).
#pragma once

#include "platform/base/strings/cstring.h"

inline constexpr char16_t kSnippetExtension[] = u".csn";

// A name the file system takes for an entry: not empty, not "." or "..",
// and none of \ / : * ? " < > |.
bool IsUsableSnippetEntryName(const CString& name);

// "base" + extension in the folder, else "base 2", "base 3" ... up to the
// first not taken; the folder ends without a backslash.
CString UniqueSnippetEntryPath(const CString& folder, const CString& base, const CString& extension);

bool CreateSnippetFolderAt(const CString& path);
// A snippet that puts nothing before or after the selection.
bool CreateEmptySnippetAt(const CString& path, const CString& name);
// The file's snippet element gets the name; every other byte stays. False when the file cannot be read or written or
// holds no snippet element.
bool WriteSnippetName(const CString& path, const CString& name);
