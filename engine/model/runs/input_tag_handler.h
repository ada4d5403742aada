// CorvelInputTagHandler: the run handler of form controls ("INPUT"): it
// proposes control names and ids not yet used in the document.
#pragma once

#include "engine/model/runs/run_handler_base.h"
#include "platform/base/collections/afxcoll.h"

class CorvelInputTagHandler final : public RunHandlerBase {
 public:
  explicit CorvelInputTagHandler(CorvelDoc* document) : RunHandlerBase(document, u"INPUT") {}

  // Forgets the names and ids collected so far.
  HRESULT ResetNames(int tagId) override;
  // The proposal when unused (result 1), else the base followed by 2, 3, ...
  // (result 0). An empty base is "Input", an empty proposal the base.
  HRESULT MakeUniqueName(int tagId, const CString& proposed, const CString& base, CString& out) override;
  // As MakeUniqueName over the ids; the id chosen counts as used from then on.
  HRESULT MakeUniqueId(int tagId, const CString& proposed, const CString& base, CString& out) override;
  HRESULT PrepareRun(Run*) override { return E_NOTIMPL; }

 private:
  ~CorvelInputTagHandler() override = default;

  // The names and ids of the document's INPUT, SELECT and TEXTAREA runs.
  void CollectControls();
  HRESULT MakeUnique(CStringList& used, const CString& proposed, const CString& base, CString& out);

  // Both in ascending order of case-sensitive comparison.
  CStringList names_;
  CStringList ids_;
};
