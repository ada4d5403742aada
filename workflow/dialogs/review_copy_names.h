// The names of a page's temporary review and preview copies: a folder
// beside the page named after it, "_QVtmp" and eight random hexadecimal
// digits, and inside it each copied file under its own safe name, numbered
// when two files of one name meet there. Any address holding "_QVtmp" is a
// temporary copy to the rest of the program.
#pragma once

#include "platform/base/strings/cstring.h"

inline constexpr char16_t kTempPublishMarker[] = u"_QVtmp";

bool IsTempPublishAddress(const CString& address);

// The page's file name without its new-page marker, cut to 13 characters,
// with the marker, its dots made "_" and escaped: index.htm gives
// "index_htm_QVtmp".
CString TempFolderNamePart(const CString& pageURL);

// Eight hexadecimal digits from the system's cryptographic generator; a
// test may give its own source (null restores the generator).
CString TempFolderDigits();
using TempFolderDigitSource = CString (*)();
void SetTempFolderDigitSource(TempFolderDigitSource source);

// The address in folderURL the file is copied to: its safe name, else
// name_0, name_1, ... before the extension while the local location holds
// the name already.
CString UniqueNameInFolder(const CString& folderURL, const CString& fileURL);
