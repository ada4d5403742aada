/*
 * Sets the content model of an element from what it holds, and declines to make names or ids.
 * PrepareRun searches the element by the document's tag rules and stores the outcome in
 * contentTag.
 */
#include "engine/model/runs/library_item_handler.h"

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/html_tag_rules.h"

HRESULT CorvelRepeatingElementHandler::MakeUniqueName(int, const CString&, const CString&, CString& out) {
  // Clears the result instead of passing the proposal back, as the manager does for a tag without
  // a handler.
  out.Empty();
  return E_NOTIMPL;
}

HRESULT CorvelRepeatingElementHandler::MakeUniqueId(int, const CString&, const CString&, CString& out) {
  out.Empty();
  return E_NOTIMPL;
}

HRESULT CorvelRepeatingElementHandler::PrepareRun(Run* run) {
  // Only elements carry a content model.
  if (!run || (run->kind != RUN_ELEMENT && run->kind != RUN_OBJECT_ELEMENT)) return E_INVALIDARG;
  const HTMLTagRules* rules = NeighbourDocumentTagRules(Document());
  bool hasForm = false;
  const bool blocks = ContainsListedTag(run, rules ? *rules : WritingTagRules(), &hasForm);
  // A form takes precedence over other listed tags; an element with neither gets the text model.
  run->AsElement()->contentTag = hasForm ? TAG_FORM : (blocks ? TAG_GROUP_BODY : TAG_GROUP_TEXT);
  return S_OK;
}
