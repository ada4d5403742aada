// A page file's bytes as text in its code page, with what a save of that
// text would fail to give back: the last incomplete unit of a UTF-16 or
// UTF-32 file (kept as bytes, written back after the text) and bytes that do
// not decode in the code page or decode to characters that encode otherwise.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/cstring.h"

struct PageFileText {
  CString text;
  std::string trailingBytes;
  bool bytesChangeOnSave = false;
};

// body: the file's bytes after any byte-order mark.
void DecodePageBytes(int codePage, std::string_view body, PageFileText& out);
// Whether the text written in the code page is exactly these bytes.
bool EncodesBackTo(int codePage, std::u16string_view text, std::string_view bytes);
