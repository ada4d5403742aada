// Scans the editing operations run around their edits: whether a range holds
// a table cell or row of a table nested inside the range's own table
// structure, and the collapse of white space after block ends that the
// range-removal edits apply while they walk.
#pragma once

#include "engine/model/positions/run_walker.h"

class ICorvelRunFactory;

struct ContainsNestedTableCellScan : RunScanner {
  int depth = 0;
  bool found = false;

  ContainsNestedTableCellScan();
  // True when the range holds a TD, TH or TR inside table structure the walk
  // entered.
  bool Scan(const RunRange& range);
  static int OnElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);
};

// Moves the blank text after block ends into the element's
// {WHITESPACE-AFTER-TAG}, splitting off the leading blanks of a text run that
// continues with other text; nothing moves inside PRE, and BODY ends the walk.
struct WhitespaceCollapseScanner : RunScanner {
  ICorvelRunFactory* factory;
  const RunRange* range = nullptr;
  int moved = 0;  // text runs taken into an attribute

  explicit WhitespaceCollapseScanner(ICorvelRunFactory* runFactory);
  int Scan(const RunRange& scanned);
  static int OnElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);
};
