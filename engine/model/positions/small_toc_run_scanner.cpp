/*
 * Routes the callbacks of a run walk to the visit operations of a scanner object. The constructor
 * puts one shared function in the callback slots; on a callback it turns the walk's user value
 * back into the scanner, picks the operation by run kind and hands its result to the walker. The
 * operations defined here just continue the walk, so a derived scanner overrides those for the
 * kinds it cares about.
 */
#include "engine/model/positions/small_toc_run_scanner.h"

namespace {

int Dispatch(RunWalker* walker, Run* run, int kind, int leaving, void* user) {
  // The user value carries no type, so it must have been converted to SmallTOCRunScanner* before
  // the walk; a derived pointer whose base part sits at another address would be misread here.
  auto* scanner = static_cast<SmallTOCRunScanner*>(user);
  // Read again on each callback, so a visit that changes scanWord changes what the next visit
  // receives.
  void* word = scanner->scanWord;
  switch (kind) {
    case RUN_TEXT: return scanner->VisitText(walker, run, kind, leaving, word);
    case RUN_DIRECTIVE: return scanner->VisitDirective(walker, run, kind, leaving, word);
    case RUN_EMPTY_TAG: return scanner->VisitEmptyTag(walker, run, kind, leaving, word);
    case RUN_VERBATIM: return scanner->VisitVerbatim(walker, run, kind, leaving, word);
    case RUN_CONTAINER: return scanner->VisitContainer(walker, run, kind, leaving, word);
    case RUN_ELEMENT: return scanner->VisitElement(walker, run, kind, leaving, word);
    case RUN_OBJECT_ELEMENT: return scanner->VisitObjectElement(walker, run, kind, leaving, word);
    default: return scanner->VisitNone(walker, run, kind, leaving, word);
  }
}

}  // namespace

SmallTOCRunScanner::SmallTOCRunScanner() {
  for (RunWalkCallback& callback : callbacks) callback = Dispatch;
}

int SmallTOCRunScanner::VisitNone(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }
int SmallTOCRunScanner::VisitText(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }
int SmallTOCRunScanner::VisitDirective(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }
int SmallTOCRunScanner::VisitEmptyTag(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }
int SmallTOCRunScanner::VisitVerbatim(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }
int SmallTOCRunScanner::VisitContainer(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }
int SmallTOCRunScanner::VisitElement(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }
int SmallTOCRunScanner::VisitObjectElement(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }
