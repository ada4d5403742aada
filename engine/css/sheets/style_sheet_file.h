// Style sheet files: finding a LINKed or @imported sheet on disk from the
// address written in the page, reading its text, and the stamp that tells
// whether a file changed since it was read.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"

struct StyleSheetStamp {
  long long time = 0;  // last write, seconds
  long long size = -1;

  // True when the two stamps' times or sizes differ.
  static bool Differs(const StyleSheetStamp& a, const StyleSheetStamp& b) {
    return a.time != b.time || a.size != b.size;
  }
};

// False (stamp reset) when the file cannot be found.
bool GetStyleSheetFileStamp(const CString& path, StyleSheetStamp& stamp);

// Sheets larger than this are not read.
constexpr long long kMaxStyleSheetFileBytes = 16ll * 1024 * 1024;

// How a sheet file's bytes were read, so that it is written back the same
// way.
struct StyleSheetEncoding {
  int codePage = 65001;
  bool byteOrderMark = false;
  // Bytes that the text read from them would not write back as (bytes not
  // valid in the encoding): kept with that text, so that the text unchanged
  // writes them again and a changed one is refused rather than altering them.
  std::string keptBytes;
  std::u16string keptText;
};

// The text of a sheet file: a byte-order mark decides the encoding, else a
// leading @charset rule (when its encoding reads the bytes back unchanged),
// else UTF-8 when the bytes are valid UTF-8, else the code page given. False
// for a file that cannot be read or is too large.
bool ReadStyleSheetFile(const CString& path, int codePage, CString& text, StyleSheetEncoding* encoding = nullptr);

// The bytes of text in encoding, the mark first when it had one; false when
// a character of text has no form in the encoding.
bool EncodeStyleSheetText(const CString& text, const StyleSheetEncoding& encoding, std::string& bytes);

// Writes text in encoding through a file beside path that then replaces it,
// so that a failed write leaves the old file; false on failure, and when
// bytes kept by the read would change.
bool WriteStyleSheetFile(const CString& path, const CString& text, const StyleSheetEncoding& encoding);

// The file an address written in a page or sheet names, resolved against
// the file that holds it (basePath): relative addresses against its folder,
// "/..." against the site's root folder, "file:" URLs as they are. A query
// or fragment is dropped and %-escapes decoded. Empty when the address
// names no local file (another scheme, no base for a relative address, no
// site root for a root-relative one).
CString ResolveStyleSheetPath(const CString& basePath, const CString& address, const CString& siteRootFolder);
