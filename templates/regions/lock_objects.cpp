/*
 * Recognises the edges of locked objects from a run's kind and tag and from whether the walk is
 * entering or leaving it. A template root or library item is one element, bounded by its own entry
 * and exit; a translator lock lies between two empty marker tags. The range functions walk with
 * callbacks that apply these tests and stop at the first hit.
 */
#include "templates/regions/lock_objects.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "templates/regions/translator_dependencies.h"

namespace {

bool IsElementRun(const Run* run) { return run->kind == RUN_ELEMENT || run->kind == RUN_OBJECT_ELEMENT; }

bool IsMarker(const Run* run, int tag) { return run->kind == RUN_EMPTY_TAG && run->tag == tag; }

bool IsWholeObjectElement(const Run* run) {
  return IsElementRun(run) && (run->IsTemplateRoot() || run->tag == TAG_QV_LIBITEM);
}

void RegisterDependentFiles(const Run* lock, TranslatorDependencies& dependencies) {
  const std::vector<CString> paths = DependentFilePaths(lock->GetAttribute(ATTR_DEPFILES, u"", false));
  const CString translatorClass = lock->GetAttribute(ATTR_TRANSLATORCLASS, u"", false);
  // Nothing is registered unless both the paths and the translator class are present, since the
  // record is kept by class.
  if (!paths.empty() && !translatorClass.IsEmpty()) dependencies.Add(translatorClass, paths);
}

struct EditableSearch {
  CorvelDoc* doc;
  bool found = false;
};

int FindEditable(RunWalker*, Run* run, int, int leaving, void* user) {
  auto& search = *static_cast<EditableSearch*>(user);
  // Elements are tested on entry only.
  if (leaving || !search.doc->IsEditableRegionRun(run)) return kWalkContinue;
  search.found = true;
  return kWalkStop;
}

int FindBoundary(RunWalker*, Run* run, int, int leaving, void* user) {
  // Passes no record, so merely searching a range registers no dependent files.
  if (!IsLockObjectStart(run, leaving != 0, nullptr) && !IsLockObjectEnd(run, leaving != 0)) return kWalkContinue;
  *static_cast<bool*>(user) = true;
  return kWalkStop;
}

}  // namespace

bool IsLockObjectStart(Run* run, bool leaving, TranslatorDependencies* dependencies) {
  if (!run) return false;
  if (!leaving && IsWholeObjectElement(run)) return true;
  // The marker counts whatever the leaving flag says, unlike the elements above.
  if (!IsMarker(run, TAG_QV_BEGINLOCK)) return false;
  if (dependencies) RegisterDependentFiles(run, *dependencies);
  return true;
}

bool IsLockObjectEnd(const Run* run, bool leaving) {
  if (!run) return false;
  return (leaving && IsWholeObjectElement(run)) || IsMarker(run, TAG_QV_ENDLOCK);
}

bool RangeContainsEditableRegion(const RunRange& range, CorvelDoc& doc) {
  EditableSearch search{&doc};
  RunWalker walker;
  walker.callbacks[RUN_ELEMENT] = &FindEditable;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &FindEditable;
  walker.Walk(range, &search);
  return search.found;
}

bool RangeHasLockBoundary(const RunRange& range) {
  bool found = false;
  RunWalker walker;
  // Empty tags are walked too, because translator locks have no element of their own.
  walker.callbacks[RUN_EMPTY_TAG] = &FindBoundary;
  walker.callbacks[RUN_ELEMENT] = &FindBoundary;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &FindBoundary;
  walker.Walk(range, &found);
  return found;
}
