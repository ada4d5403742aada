// The reference count and the attachment of a built-in run handler: it
// registers itself for its tag with one run manager at a time.
#pragma once

#include "engine/model/runs/run_handler.h"

class RunHandlerBase : public ICorvelRunHandler {
 public:
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;
  HRESULT Attach(ICorvelRunManager* manager) override;
  HRESULT Detach(ICorvelRunManager* manager) override;

 protected:
  // Made with one reference, the maker's.
  RunHandlerBase(CorvelDoc* document, const char16_t* tagName) : document_(document), tagName_(tagName) {}
  ~RunHandlerBase() override = default;

  CorvelDoc* Document() const { return document_; }

 private:
  CorvelDoc* document_;
  const char16_t* tagName_;
  ICorvelRunManager* manager_ = nullptr;
  int slot_ = -1;
  int tagId_ = 0;
  ULONG references_ = 1;
};
