// What the style layer reads of a page document: its tree, its style table,
// its layout mode, its path and code page.
#pragma once

#include "engine/css/sheets/style_document.h"

class CorvelDoc;

class DocStyleSource final : public IStyleDocument {
 public:
  explicit DocStyleSource(CorvelDoc& document) : document_(document) {}

  Run* GetRootRun() override;
  StyleLookupTable* GetStyleLookupTable() override;
  CString GetDocumentPath() override;
  bool IsQuirksMode() override;
  int GetCodePage() override;

 private:
  CorvelDoc& document_;
};
