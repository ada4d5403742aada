/*
 * Three scanners walk a range and gather matching runs on a stack of their own. Each scan clears
 * the stack, walks with the scanner passed as user data so that the static callbacks can reach it,
 * and reverses the result. The tag and object scanners leave the choice to Accept methods, while
 * the attribute scanner tests for one attribute fixed at construction.
 */
#include "engine/edit/styles/collect_scanners.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/value_pool.h"

namespace {

// A full results stack drops the run; the walk goes on.
void Collect(RunStack& results, Run* run) { results.Push(run); }

bool IsLibraryItemTag(int tag) { return tag == TAG_QV_LIBITEM || tag == TAG_PSEUDO_LIBITEM; }

}  // namespace

// ---- CollectTagScanner ----

CollectTagScanner::CollectTagScanner() {
  results_.Init();
  callbacks[RUN_EMPTY_TAG] = &VisitElement;
  callbacks[RUN_ELEMENT] = &VisitElement;
  callbacks[RUN_DIRECTIVE] = &VisitDirective;
  callbacks[RUN_VERBATIM] = &VisitVerbatim;
}

CollectTagScanner::~CollectTagScanner() { results_.Free(); }

void CollectTagScanner::Scan(const RunRange& range) {
  results_.Clear();
  Walk(range, this);
  // Runs are pushed in walk order; after the reversal the first one found is on top.
  results_.Reverse();
}

int CollectTagScanner::VisitElement(RunWalker*, Run* run, int, int leaving, void* user) {
  auto* scanner = static_cast<CollectTagScanner*>(user);
  // An element is reported on entering and on leaving; without this test it would be collected
  // twice.
  if (!leaving && scanner->AcceptElement(run)) Collect(scanner->results_, run);
  return kWalkContinue;
}

int CollectTagScanner::VisitDirective(RunWalker*, Run* run, int, int, void* user) {
  auto* scanner = static_cast<CollectTagScanner*>(user);
  if (scanner->AcceptDirective(run)) Collect(scanner->results_, run);
  return kWalkContinue;
}

int CollectTagScanner::VisitVerbatim(RunWalker*, Run* run, int, int, void* user) {
  auto* scanner = static_cast<CollectTagScanner*>(user);
  if (scanner->AcceptVerbatim(run)) Collect(scanner->results_, run);
  return kWalkContinue;
}

// ---- CollectAttributeScanner ----

CollectAttributeScanner::CollectAttributeScanner(const char16_t* attributeName)
    : attrId_(AttrNameToId(attributeName, false, false)) {
  results_.Init();
  walker_.callbacks[RUN_EMPTY_TAG] = &VisitElement;
  walker_.callbacks[RUN_ELEMENT] = &VisitElement;
}

CollectAttributeScanner::~CollectAttributeScanner() { results_.Free(); }

void CollectAttributeScanner::Scan(const RunRange& range) {
  results_.Clear();
  walker_.Walk(range, this);
  results_.Reverse();
}

int CollectAttributeScanner::VisitElement(RunWalker*, Run* run, int, int leaving, void* user) {
  auto* scanner = static_cast<CollectAttributeScanner*>(user);
  // A name without an id matches nothing, so the scan ends with an empty stack.
  if (leaving || scanner->attrId_ == INVALID_ATTR_ID) return kWalkContinue;
  if (ValuePool::GetString(run->attrs.Lookup(scanner->attrId_, -1), nullptr)) {
    // Counted apart from the push, so a run that a full stack drops is still included.
    ++scanner->count_;
    Collect(scanner->results_, run);
  }
  return kWalkContinue;
}

// ---- CollectObjectScanner ----

CollectObjectScanner::CollectObjectScanner() {
  results_.Init();
  callbacks[RUN_ELEMENT] = &VisitElement;
  callbacks[RUN_OBJECT_ELEMENT] = &VisitElement;
}

CollectObjectScanner::~CollectObjectScanner() { results_.Free(); }

void CollectObjectScanner::Scan(const RunRange& range) {
  results_.Clear();
  // Forgotten before each walk, so a root found in an earlier range cannot linger.
  templateRoot_ = nullptr;
  Walk(range, this);
  results_.Reverse();
}

int CollectObjectScanner::VisitElement(RunWalker*, Run* run, int, int leaving, void* user) {
  auto* scanner = static_cast<CollectObjectScanner*>(user);
  if (leaving) return kWalkContinue;
  // A template root is noted but not collected, and its content is still walked. If there are
  // several, the last one entered stays.
  if (run->IsTemplateRoot()) {
    scanner->templateRoot_ = run;
    return kWalkContinue;
  }
  if (!IsLibraryItemTag(run->tag)) return kWalkContinue;
  if (scanner->AcceptObject(run)) Collect(scanner->results_, run);
  // The content of a library item is skipped whether or not the item was accepted, so an item
  // nested in another is not collected.
  return kWalkSkipChildren;
}
