// IStyleDocument: the narrow view of a page that the style layer needs,
// until the page's document object implements it: its run tree, its style
// lookup table, its layout mode, and where its linked sheets are found.
#pragma once

#include "engine/css/style_sheet_file.h"
#include "platform/base/cstring.h"

struct Run;
class StyleLookupTable;

class IStyleDocument {
 public:
  virtual ~IStyleDocument() = default;

  virtual Run* GetRootRun() = 0;
  virtual StyleLookupTable* GetStyleLookupTable() = 0;
  // The page's own path (Windows form); empty for a page never saved.
  virtual CString GetDocumentPath() = 0;
  // Compatible (quirks) layout: style inheritance stops at TABLE.
  virtual bool IsQuirksMode() = 0;

  // The local folder the site's root-relative addresses start from; empty
  // when the page belongs to no site.
  virtual CString GetSiteRootFolder() { return CString(); }
  // The page's code page, for sheet files that are neither marked nor UTF-8.
  virtual int GetCodePage() { return 65001; }
  // Reads a linked or imported sheet; false when it cannot be read.
  virtual bool ReadStyleSheet(const CString& path, CString& text) {
    return ReadStyleSheetFile(path, GetCodePage(), text);
  }
  // The sheet file's stamp, so that unchanged files are not read again.
  virtual bool GetStyleSheetStamp(const CString& path, FileStamp& stamp) { return GetFileStamp(path, stamp); }
};
