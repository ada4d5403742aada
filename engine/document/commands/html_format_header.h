// The header of the system's "HTML Format" data, as other programs write it:
// lines "name:value" up to the first line that begins with '<', giving byte
// offsets from the start of the data. Data from another program is not
// trusted: every offset is checked against the data before it is used.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/strings/cstring.h"

// More than this is refused rather than decoded.
constexpr size_t kMaxHtmlFormatSize = 64u << 20;

struct HtmlFormatHeader {
  size_t startHtml = 0;
  size_t endHtml = 0;
  size_t startFragment = 0;
  size_t endFragment = 0;
  CString sourceUrl;  // "SourceURL", UTF-8 decoded; empty without one
};

// False when the header lacks one of StartHTML, EndHTML, StartFragment and
// EndFragment, when a number does not read, or when the offsets do not hold
// 0 <= StartHTML <= StartFragment <= EndFragment <= EndHTML <= size (size the
// data up to its first zero byte, at most kMaxHtmlFormatSize). StartHTML is
// lowered to the first '<' of the first 4096 bytes when that comes earlier.
bool ReadCFHTMLHeader(std::string_view data, HtmlFormatHeader& header);
