// CorvelRepeatingElementHandler: the run handler of library items
// ("{#LIBITEM}"): it sets the content model of an item's run from what the
// item holds.
#pragma once

#include "engine/model/runs/run_handler_base.h"

class CorvelRepeatingElementHandler final : public RunHandlerBase {
 public:
  explicit CorvelRepeatingElementHandler(CorvelDoc* document) : RunHandlerBase(document, u"{#LIBITEM}") {}

  HRESULT ResetNames(int) override { return E_UNEXPECTED; }
  HRESULT MakeUniqueName(int tagId, const CString& proposed, const CString& base, CString& out) override;
  HRESULT MakeUniqueId(int tagId, const CString& proposed, const CString& base, CString& out) override;
  // FORM content for an item holding a form, }BODY{ for one holding blocks,
  // }TEXT{ otherwise.
  HRESULT PrepareRun(Run* run) override;

 private:
  ~CorvelRepeatingElementHandler() override = default;
};
