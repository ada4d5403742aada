// IStyleDocument: the narrow view of a page that the style layer needs,
// until the page's document object implements it: its run tree, its style
// lookup table, its layout mode, and where its linked sheets are found.
#pragma once

#include "engine/css/sheets/style_sheet_file.h"
#include "platform/base/strings/cstring.h"

struct Run;
class ICorvelRunFactory;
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
  // encoding, when given, receives how the file was read so that it is
  // written back the same way.
  virtual bool ReadStyleSheet(const CString& path, CString& text, StyleSheetEncoding* encoding = nullptr) {
    return ReadStyleSheetFile(path, GetCodePage(), text, encoding);
  }
  // The sheet file's stamp, so that unchanged files are not read again.
  // An XHTML page: empty elements are written with the " /" trailer.
  virtual bool IsXhtml() { return false; }
  // True when the run lies in a locked region of the page, which the style
  // layer never rewrites.
  virtual bool IsRunLocked(Run*) { return false; }
  // The page's run factory, for the STYLE and LINK elements the style layer
  // writes; null when the page cannot take new runs.
  virtual ICorvelRunFactory* GetRunFactory() { return nullptr; }
  // Bracket one undoable edit of the page labelled opcode.
  virtual void BeginStyleEdit(int /*opcode*/) {}
  virtual void EndStyleEdit() {}
  virtual bool GetStyleSheetStamp(const CString& path, StyleSheetStamp& stamp) {
    return GetStyleSheetFileStamp(path, stamp);
  }
};
