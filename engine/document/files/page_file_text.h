// A page file's bytes as text in its code page, with what a save of that
// text would fail to give back: the last incomplete unit of a UTF-16 or
// UTF-32 file (kept as bytes, written back after the text) and bytes that do
// not decode in the code page or decode to characters that encode otherwise.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/document/files/page_save_changes.h"
#include "engine/document/files/page_text_stream.h"
#include "platform/base/strings/cstring.h"

struct PageFileText {
  CString text;                            // the whole text, unless it streams
  std::unique_ptr<PageTextStream> stream;  // the text as the parser reads it
  std::string trailingBytes;
  bool bytesChangeOnSave = false;
  PageByteChanges changes;  // when bytesChangeOnSave
};

// Room for a file of length bytes (below INT_MAX) in the back half of
// out.text's own buffer, so that well-formed UTF-8 decodes in place and a
// page read whole is never held as bytes and text at once.
char* PageBytesBuffer(PageFileText& out, size_t length);
// body: the bytes read into PageBytesBuffer after any byte-order mark; they
// are spent.
void DecodePageBytes(int codePage, std::string_view body, PageFileText& out);
// Where the text written in the code page does not give bytes back: the
// place at firstChanged and, for code pages of single-byte units, the first
// such place of each line after it.
PageByteChanges CollectByteChanges(int codePage, std::string_view bytes, size_t firstChanged);
// The offset of the first of bytes that the text written in the code page
// does not give back; npos when it gives them all back.
size_t FirstChangedByte(int codePage, std::u16string_view text, std::string_view bytes);
