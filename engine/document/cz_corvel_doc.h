// CZCorvelDoc: the page document class the program creates for its windows
// and for documents opened only to be read.
#pragma once

#include "engine/document/corvel_doc.h"

class CZCorvelDoc : public CorvelDoc {
  DECLARE_DYNCREATE(CZCorvelDoc)

 public:
  CZCorvelDoc() = default;
  ~CZCorvelDoc() override = default;

  // Left for the window classes that follow a page.
  virtual void OnDocumentShown() {}
};
