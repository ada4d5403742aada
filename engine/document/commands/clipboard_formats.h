// The program's clipboard formats, registered by name on first use: the
// contract between copy and paste, in this program and between its copies.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

struct ClipboardFormats {
  UINT markupUnicode;  // "TlUH": markup as UTF-16, ended by a 16-bit zero
  UINT markupPage;     // "TlHt": markup in the source page's code page, ended by a zero byte
  UINT html;           // "HTML Format": the system's HTML (header of offsets, UTF-8)
  UINT sourceUrl;      // "Quillory Source Url": UTF-16 address of the source page
  UINT docEncoding;    // "Quillory Doc Encoding": low 16 bits of the source page's code page
  UINT styleData;      // "Tessaline Style Data": UTF-16 rules of the classes the content uses
  UINT fileGroupDescriptor;
  UINT fileContents;
};

const ClipboardFormats& GetClipboardFormats();
// Every format a paste may read, the system's text and file formats included.
std::vector<UINT> PasteFormats();
