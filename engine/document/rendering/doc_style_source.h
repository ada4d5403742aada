// What the style layer reads and writes of a page document: its tree, its
// style table, its layout mode, path, code page and site root; its locked
// regions, run factory and edit brackets for the sheets it writes back.
#pragma once

#include <vector>

#include "engine/css/sheets/style_document.h"

class CorvelDoc;

class DocStyleSource final : public IStyleDocument {
 public:
  explicit DocStyleSource(CorvelDoc& document) : document_(document) {}

  Run* GetRootRun() override;
  StyleLookupTable* GetStyleLookupTable() override;
  CString GetDocumentPath() override;
  bool IsQuirksMode() override;
  CString GetSiteRootFolder() override;
  int GetCodePage() override;
  bool IsXhtml() override;
  bool IsRunLocked(Run* run) override;
  ICorvelRunFactory* GetRunFactory() override;
  // One undoable edit of the page over its whole tree: a write-back may
  // touch any STYLE or LINK, and inside an open edit it joins that edit.
  void BeginStyleEdit(int opcode) override;
  void EndStyleEdit() override;

  CorvelDoc& GetCorvelDoc() const { return document_; }

 private:
  CorvelDoc& document_;
  // For each open bracket, whether the document took the edit.
  std::vector<bool> openEdits_;
};
