// Preparing content for a splice: the detached tree being inserted is tidied
// before its runs are placed.
#pragma once

#include "engine/model/positions/run_pos.h"

class HTMLTagRules;
class ICorvelRunFactory;

// Wraps each top-level LI, DT or DD of the source in a list element (the
// cached one first, when the cache holds one; else a new UL for LI, DL for DT
// and DD) together with the run of following siblings of the same family
// (blank text between them included). True when it wrapped any.
bool WrapLooseListItems(const HTMLTagRules& rules, ICorvelRunFactory& factory, Run* source, Run** listCache);

// Removes the white space of text that directly follows a block element's
// start or end tag inside the range (not inside PRE); ends of the ranges
// given stay on the same characters or move off freed runs.
class BlockWhitespaceTrimmer {
 public:
  BlockWhitespaceTrimmer(const HTMLTagRules& rules, ICorvelRunFactory& factory) : rules_(rules), factory_(factory) {}

  // 1 when any white space was removed.
  int Trim(const RunRange& range, RunRange* const* keep, int keepCount);

 private:
  bool FollowsBlockTag(const Run* text) const;
  void TrimRun(Run* text, RunRange* const* keep, int keepCount);

  const HTMLTagRules& rules_;
  ICorvelRunFactory& factory_;
};

// Trims the source's content range, keeping the working and result ranges
// valid.
int TrimBlockWhitespace(const HTMLTagRules& rules, ICorvelRunFactory& factory, RunRange& working, RunRange& result);
