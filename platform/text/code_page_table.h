// The system's knowledge of Windows code pages: which converter decodes each,
// its family, its GDI character set, and the charset names that stand for it.
#pragma once

#include <span>
#include <string_view>

#include "platform/base/system/windef.h"

namespace pl {

struct CodePageEntry {
  int codePage;
  const char* converter;  // ICU converter name
  const char* charset;    // preferred internet name
  int familyCodePage;     // the Windows code page the code page belongs to
  BYTE charSet;           // GDI character set
};

std::span<const CodePageEntry> CodePageEntries();

// The pseudo code pages (system ANSI, OEM, Macintosh, thread ANSI) resolve to
// the concrete ones; others are returned unchanged.
int ResolveCodePage(UINT codePage);

// Null when the system has no converter for the (resolved) code page.
const CodePageEntry* FindCodePageEntry(UINT codePage);

// The code page a charset name stands for, compared without ASCII case; -1
// when the name is unknown.
int CodePageOfCharsetName(std::string_view name);

}  // namespace pl
