// CorvelRunManager: the run handlers of one page document, by tag.
#pragma once

#include "engine/model/names/pair_table.h"
#include "engine/model/runs/run_handler.h"

class CorvelRunManager final : public ICorvelRunManager {
 public:
  explicit CorvelRunManager(CorvelDoc* document) : document_(document) {}
  // Detaches the handlers and releases every registration left.
  ~CorvelRunManager() override;
  CorvelRunManager(const CorvelRunManager&) = delete;
  CorvelRunManager& operator=(const CorvelRunManager&) = delete;

  HRESULT RegisterHandler(const char16_t* tagName, ICorvelRunHandler* handler, int* slot, int* tagId) override;
  HRESULT UnregisterHandler(ICorvelRunHandler* handler, int slot) override;
  HRESULT RegisterBuiltInHandlers() override;
  HRESULT DetachAll() override;
  HRESULT ResetNames(int tagId) override;
  HRESULT MakeUniqueName(int tagId, const CString& proposed, const CString& base, CString& out) override;
  HRESULT MakeUniqueId(int tagId, const CString& proposed, const CString& base, CString& out) override;
  HRESULT PrepareRun(Run* run) override;

  CorvelDoc* Document() const { return document_; }

 private:
  ICorvelRunHandler* HandlerFor(int tagId) const;

  CorvelDoc* document_;
  PairEntry* handlers_ = nullptr;  // handler -> number of tags it is registered for
  PairEntry* tags_ = nullptr;      // tag id -> handler
};
