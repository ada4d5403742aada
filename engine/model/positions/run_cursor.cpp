/*
 * Orders two positions by finding where their ancestor paths part and comparing what lies just
 * below that point; the range relations are built from several such comparisons. SetPos has to
 * come first, because ComparePos reads the stored position and path and rebuilds only the other
 * path. Locate does both and so moves the cursor. A path that cannot be built is reported upward
 * as 0, false or kRangeCompareFailed.
 */
#include "engine/model/positions/run_cursor.h"

namespace {

// A position below the common ancestor stands for a whole subtree there;
// this offset orders it after the ancestor's inside start and before its end.
constexpr int kSubtreeOffset = 0x3fffffff;

// Negative offsets rank behind the others this way: -1 against 5 gives 1.
int CompareUnsigned(int a, int b) {
  const auto x = static_cast<unsigned>(a);
  const auto y = static_cast<unsigned>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Looks both ways at once, so that two siblings far down a long child list
// cost their distance, not the rest of the list.
bool IsFollowingSibling(const Run* run, const Run* later) {
  const Run* ahead = run->GetNextSibling();
  const Run* behind = run->GetPrevSibling();
  while (ahead || behind) {
    if (ahead == later) return true;
    if (behind == later) return false;
    if (ahead) ahead = ahead->GetNextSibling();
    if (behind) behind = behind->GetPrevSibling();
  }
  return false;
}

}  // namespace

void RunCursor::Init() {
  pos.Clear();
  path.Init();
  otherPos.Clear();
  otherPath.Init();
}

void RunCursor::Free() {
  path.Free();
  otherPath.Free();
}

int RunCursor::SetPos(const RunPos& position) {
  pos = position;
  path.Clear();
  return path.PushAncestors(position);
}

int RunCursor::ComparePos(const RunPos& other, int* order) {
  // Two offsets on one run need no paths, so this case cannot fail for lack of memory.
  if (pos.run == other.run) {
    *order = CompareUnsigned(pos.offset, other.offset);
    return 1;
  }
  otherPos = other;
  otherPath.Clear();
  if (!otherPath.PushAncestors(other)) return 0;

  // Both paths end at their top run; walk them from there down.
  Run** a = path.top;
  Run** b = otherPath.top;
  Run* common = nullptr;
  while (a > path.begin && b > otherPath.begin && a[-1] == b[-1]) {
    --a;
    --b;
    common = *a;
  }
  // A used-up path means that the position itself lies directly in the common run; otherwise the
  // next run down stands for it. For texts in two sibling elements, those siblings are compared
  // and the text offsets drop out.
  const RunPos mine = a > path.begin ? RunPos{a[-1], kSubtreeOffset} : pos;
  const RunPos theirs = b > otherPath.begin ? RunPos{b[-1], kSubtreeOffset} : other;

  // A position on the common run is either at its inside start, ahead of the children, or behind
  // them. If both sides name the same run, one position is on it and the other within it, and the
  // offsets decide below.
  if (common && mine.run != theirs.run) {
    if (mine.run == common)
      *order = pos.offset == kOffsetInsideStart ? -1 : 1;
    else if (theirs.run == common)
      *order = other.offset == kOffsetInsideStart ? 1 : -1;
    else
      *order = IsFollowingSibling(mine.run, theirs.run) ? -1 : 1;
  } else {
    *order = CompareUnsigned(mine.offset, theirs.offset);
  }
  return 1;
}

int RunCursor::Locate(const RunPos& a, const RunPos& b, int* order) { return SetPos(a) && ComparePos(b, order); }

bool RunCursor::LocateRange(const RunRange& range, const RunPos& position, bool inclusive) {
  int fromStart = 0;
  int toEnd = 0;
  if (!SetPos(position) || !ComparePos(range.start, &fromStart) || !ComparePos(range.end, &toEnd)) return false;
  return inclusive ? fromStart >= 0 && toEnd <= 0 : fromStart > 0 && toEnd < 0;
}

bool RunCursor::RangesOverlap(const RunRange& a, const RunRange& b) {
  int order = 0;
  // Both comparisons are strict, so ranges that merely touch do not overlap.
  if (!Locate(a.start, b.end, &order) || order >= 0) return false;
  return Locate(a.end, b.start, &order) && order > 0;
}

int RunCursor::CompareRanges(const RunRange& a, const RunRange& b, bool inclusive) {
  if (a == b) return kRangeEqual;
  // A caret on a border is settled first. The general steps would call a plain caret at b's start
  // kRangeOverlapsStart instead of kRangeBefore.
  if (a.IsCollapsed()) {
    if (a.start == b.start) return inclusive ? kRangeInside : kRangeBefore;
    if (a.start == b.end) return inclusive ? kRangeInside : kRangeAfter;
  }
  int starts = 0;
  int order = 0;
  if (!Locate(a.start, b.start, &starts)) return kRangeCompareFailed;
  if (starts == 0) {
    if (!Locate(a.end, b.end, &order)) return kRangeCompareFailed;
    if (order < 0) return inclusive ? kRangeInside : kRangeOverlapsStart;
    if (order > 0) return inclusive ? kRangeOverlapsEnd : kRangeContains;
    return kRangeEqual;
  }
  if (starts > 0) {
    if (!Locate(a.end, b.end, &order)) return kRangeCompareFailed;
    if (order < 0) return kRangeInside;
    if (order == 0) return inclusive ? kRangeInside : kRangeOverlapsEnd;
    if (!Locate(a.start, b.end, &order)) return kRangeCompareFailed;
    return order < 0 || (order == 0 && inclusive) ? kRangeOverlapsEnd : kRangeAfter;
  }
  if (!Locate(a.end, b.start, &order)) return kRangeCompareFailed;
  if (order < 0) return kRangeBefore;
  if (order == 0) return inclusive ? kRangeOverlapsStart : kRangeBefore;
  // Locate has just left the cursor at a.end, so its path can be used again for b.end.
  if (!ComparePos(b.end, &order)) return kRangeCompareFailed;
  return order < 0 || (order == 0 && inclusive) ? kRangeOverlapsStart : kRangeContains;
}
