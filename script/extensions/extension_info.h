// The information comment at the head of an extension's HTML file (the
// first comment, when it comes before "<html"), lower-cased and trimmed,
// holding "key: value" or "key=value" pairs separated by commas.
#pragma once

#include "platform/base/strings/cstring.h"

class CSite;

// Empty when the file has no such comment. Remembered in the file cache
// (kind "extInfo") while the file is unchanged; site is not used for the key.
void ReadExtensionInfoComment(const CString& folder, const CString& fileName, CSite* site, CString& comment);
// The trimmed value of the key (case-sensitive); empty when it is missing
// or has no separator before the next comma.
void GetExtensionInfoValue(const CString& comment, const CString& key, CString& value);
// Stores length characters of text (-1: up to its end) in the file cache under the path, the
// file's time and the kind.
void CacheTextForFile(const CString& path, ULONGLONG fileTime, const CString& kind, const char16_t* text, int length);
