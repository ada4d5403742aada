// The document a preview writes its temporary copy through, and where the
// copy goes.
#pragma once

#include "engine/document/core/cz_corvel_doc.h"

// The page's copy, opened only to make its links resolve from the copy's
// folder and written again; it never joins the program's documents.
class TemporaryPreviewDoc : public CZCorvelDoc {
  DECLARE_DYNCREATE(TemporaryPreviewDoc)

 public:
  // The copy lives on the stack: closing it never deletes it.
  TemporaryPreviewDoc() { m_bAutoDelete = FALSE; }
  ~TemporaryPreviewDoc() override;

  // The copy is read as written: no fix-ups, no parser log, no site.
  int ParseFromSource(TLFileWrapper* source, DWORD flags) override;
};

// The folder of the page's file, else of the local file its address
// names; empty when it has neither (the system's temporary folder is used).
CString PreviewFolderFor(CorvelDoc* doc);
