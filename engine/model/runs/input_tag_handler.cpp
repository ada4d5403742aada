/*
 * Proposes names and ids that the form controls of a document do not use yet. A request that finds
 * its list empty walks the document and fills both sorted lists; MakeUnique then accepts the
 * proposal or numbers the base. ResetNames empties the lists, so the next request collects them
 * afresh.
 */
#include "engine/model/runs/input_tag_handler.h"

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"

namespace {

constexpr char16_t kDefaultBase[] = u"Input";

bool Contains(const CStringList& list, const CString& text) {
  for (POSITION at = list.GetHeadPosition(); at;) {
    const int order = list.GetNext(at).Compare(text);
    if (order == 0) return true;
    // The list is ascending, so the first larger entry proves the text absent.
    if (order > 0) return false;
  }
  return false;
}

void InsertSorted(CStringList& list, const char16_t* text) {
  if (!text || !*text) return;
  const CString value(text);
  for (POSITION at = list.GetHeadPosition(); at;) {
    const POSITION here = at;
    const int order = list.GetNext(at).Compare(value);
    // Duplicates are dropped and the order is kept, which the early exit in Contains relies on.
    if (order == 0) return;
    if (order > 0) {
      list.InsertBefore(here, value);
      return;
    }
  }
  list.AddTail(value);
}

struct ControlLists {
  CStringList* names;
  CStringList* ids;
};

int CollectControl(RunWalker*, Run* run, int, int leaving, void* user) {
  // Callbacks made on leaving a run are ignored, so a control is not handled twice.
  if (leaving || (run->tag != TAG_INPUT && run->tag != TAG_SELECT && run->tag != TAG_TEXTAREA)) return kWalkContinue;
  auto& lists = *static_cast<ControlLists*>(user);
  InsertSorted(*lists.names, run->GetAttribute(ATTR_NAME, nullptr, false));
  InsertSorted(*lists.ids, run->GetAttribute(ATTR_ID, nullptr, false));
  return kWalkContinue;
}

}  // namespace

HRESULT CorvelInputTagHandler::ResetNames(int) {
  names_.RemoveAll();
  ids_.RemoveAll();
  return S_OK;
}

void CorvelInputTagHandler::CollectControls() {
  Run* root = NeighbourDocumentRootRun(Document());
  if (!root) return;
  RunWalker walker;
  // Controls can be empty tags or elements with content, so both kinds need the callback.
  walker.callbacks[RUN_EMPTY_TAG] = CollectControl;
  walker.callbacks[RUN_ELEMENT] = CollectControl;
  ControlLists lists{&names_, &ids_};
  walker.Walk(RunRange({root, kOffsetInsideStart}, {root, kOffsetInsideEnd}, 2), &lists);
}

HRESULT CorvelInputTagHandler::MakeUnique(CStringList& used, const CString& proposed, const CString& base,
                                          CString& out) {
  // The walk fills both lists whichever one was empty. While no control has a name, each name
  // request walks the document again.
  if (used.IsEmpty()) CollectControls();
  const CString stem = base.IsEmpty() ? CString(kDefaultBase) : base;
  const CString first = proposed.IsEmpty() ? stem : proposed;
  if (!Contains(used, first)) {
    out = first;
    return S_FALSE;
  }
  CString candidate;
  // The number goes on the base, not on the proposal. With "Input" and "Input2" in use and both
  // arguments empty, "Input" is taken, "Input2" is taken, and "Input3" is returned. A used
  // proposal "Age" with base "Field" gives "Field2" if that is free.
  for (long n = 2;; ++n) {
    candidate.Format(u"%s%ld", static_cast<const char16_t*>(stem), n);
    if (!Contains(used, candidate)) break;
  }
  out = candidate;
  return S_OK;
}

HRESULT CorvelInputTagHandler::MakeUniqueName(int, const CString& proposed, const CString& base, CString& out) {
  // The chosen name is not added to the list, so the same request can return the same name again,
  // unlike with ids.
  return MakeUnique(names_, proposed, base, out);
}

HRESULT CorvelInputTagHandler::MakeUniqueId(int, const CString& proposed, const CString& base, CString& out) {
  const HRESULT result = MakeUnique(ids_, proposed, base, out);
  InsertSorted(ids_, out);
  return result;
}
