// SmallTOCRunScanner: the visitor base of the engine's scanners, one virtual
// operation per run kind. Its walker record routes every kind to the scanner
// passed as the walk's user value, so a scanner runs as
// scanner.Walk(range, static_cast<SmallTOCRunScanner*>(&scanner)).
#pragma once

#include "engine/model/positions/run_walker.h"

class SmallTOCRunScanner : public RunScanner {
 public:
  SmallTOCRunScanner();
  virtual ~SmallTOCRunScanner() = default;

  // Each (walker, run, kind, leaving, scan word) -> a walk callback result;
  // all continue by default.
  virtual int VisitNone(RunWalker* walker, Run* run, int kind, int leaving, void* word);
  virtual int VisitText(RunWalker* walker, Run* run, int kind, int leaving, void* word);
  virtual int VisitDirective(RunWalker* walker, Run* run, int kind, int leaving, void* word);
  virtual int VisitEmptyTag(RunWalker* walker, Run* run, int kind, int leaving, void* word);
  virtual int VisitVerbatim(RunWalker* walker, Run* run, int kind, int leaving, void* word);
  virtual int VisitContainer(RunWalker* walker, Run* run, int kind, int leaving, void* word);
  virtual int VisitElement(RunWalker* walker, Run* run, int kind, int leaving, void* word);
  virtual int VisitObjectElement(RunWalker* walker, Run* run, int kind, int leaving, void* word);

  // Handed to every visit operation; derived scanners set it.
  void* scanWord = nullptr;
};
