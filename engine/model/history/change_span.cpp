/*
 * Turns a range into the smallest container around both ends plus counts of the children outside
 * it, and turns that back into a range after an edit. FindChangeSpan compares the two ends'
 * container chains; SavedChangeSpan keeps the result as an ordinal and two counts, without
 * pointers. Save has to run before the edit and Resolve after it, and the counts fit only if the
 * edit stays within the span.
 */
#include "engine/model/history/change_span.h"

#include <algorithm>
#include <vector>

#include "engine/model/selection/saved_selection.h"

namespace {

// The containers from the top down to the position's container, then the
// run the position names as a child (none when it lies in the container).
struct Chain {
  std::vector<Run*> containers;
  Run* leaf = nullptr;
  int offset = 0;
};

Chain BuildChain(const RunPos& pos) {
  Chain chain;
  chain.offset = pos.offset;
  Run* container = pos.run;
  // Only the two inside offsets place a position in its own run; with another offset even a
  // container is treated as a child of its parent.
  bool inside = pos.run->IsContainer() && (pos.offset == kOffsetInsideStart || pos.offset == kOffsetInsideEnd);
  if (!inside) {
    chain.leaf = pos.run;
    container = pos.run->parent;
  }
  for (Run* r = container; r; r = r->parent) chain.containers.push_back(r);
  std::reverse(chain.containers.begin(), chain.containers.end());
  return chain;
}

}  // namespace

bool FindChangeSpan(const RunRange& range, ChangeSpan* span) {
  if (!range.start.run || !range.end.run) return false;
  Chain s = BuildChain(range.start);
  Chain e = BuildChain(range.end);
  size_t common = 0;
  while (common < s.containers.size() && common < e.containers.size() && s.containers[common] == e.containers[common])
    ++common;
  // Ends in separate trees share nothing, and a position beside a parentless run has an empty
  // chain.
  if (common == 0) return false;
  Run* p = s.containers[common - 1];
  auto childOnChain = [&](const Chain& c) -> Run* {
    if (common < c.containers.size()) return c.containers[common];
    return c.leaf;
  };
  int count = RawChildCount(p);
  Run* first = childOnChain(s);
  Run* last = childOnChain(e);
  // Without a child on the chain the end lies in the container itself. With three children, a
  // caret at the inside start gives indexes 0 and -1, so before 0 and after 3; one at the inside
  // end gives 3 and 2, so before 3 and after 0.
  int firstIndex = first ? RawChildIndex(first) : (s.offset == kOffsetInsideEnd ? count : 0);
  int lastIndex = last ? RawChildIndex(last) : (e.offset == kOffsetInsideStart ? -1 : count - 1);
  span->container = p;
  span->before = firstIndex;
  span->after = count - 1 - lastIndex;
  if (span->before + span->after > count) span->after = count - span->before;
  return true;
}

void SavedChangeSpan::Save(Run* top, const RunRange& range) {
  ChangeSpan span;
  ordinal_ = FindChangeSpan(range, &span) ? RunOrdinal(top, span.container) : -1;
  before_ = span.before;
  after_ = span.after;
  type_ = range.type;
}

RunRange SavedChangeSpan::Resolve(Run* top) const {
  Run* container = ordinal_ >= 0 ? RunAtOrdinal(top, ordinal_) : nullptr;
  if (!container || !container->IsContainer()) return RunRange();
  const int count = RawChildCount(container);
  const int first = before_;
  const int last = count - 1 - after_;
  // Nothing is left between the kept children. With before 1, after 1 and two children, last is 0
  // and the result is a caret before child 1.
  if (first > last || first >= count || last < 0) {
    const int at = first < count ? first : count;
    Run* next = RawChildAt(container, at);
    return next ? RunRange(RunPos{next, kOffsetBefore}, RunPos{next, kOffsetBefore}, type_)
                : RunRange(RunPos{container, kOffsetInsideEnd}, RunPos{container, kOffsetInsideEnd}, type_);
  }
  return RunRange(RunPos{RawChildAt(container, first), kOffsetBefore},
                  RunPos{RawChildAt(container, last), kOffsetAfter}, type_);
}

int RawChildCount(const Run* container) {
  int count = 0;
  for (Run* c = container->FirstChildRaw(); c; c = c->NextRaw()) ++count;
  return count;
}

Run* RawChildAt(const Run* container, int index) {
  Run* c = container->FirstChildRaw();
  for (int i = 0; c && i < index; ++i) c = c->NextRaw();
  return c;
}

int RawChildIndex(const Run* child) {
  int index = 0;
  for (Run* c = child->PrevRaw(); c; c = c->PrevRaw()) ++index;
  return index;
}
