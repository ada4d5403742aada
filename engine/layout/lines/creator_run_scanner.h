// The walk that finds the next run at which a view item must begin, and the
// tests built on it.
#pragma once

#include "engine/model/positions/run_pos.h"

struct BlockLayoutContext;
class ViewStyleResolver;

struct CreatorScanState {
  int leaving = 0;         // the stop was found on leaving an element
  Run* stopRun = nullptr;  // null while none
  RunPos scanPos;          // where the walk starts; the new item's start
  int absolute = 0;        // the stop run is absolutely positioned
  int relative = 0;        // ... relatively positioned
  ViewStyleResolver* resolver = nullptr;
  BlockLayoutContext* context = nullptr;  // null outside a layout
  Run* listStart = nullptr;               // the run of the list's start
  Run* currentBoxRun = nullptr;
  int spaceState = 0;
  int preserveSpace = 0;
  int openBoxes = 0;
  int skipping = 0;  // inside content that makes no items
  // Without a context, when noteClears is set: the walk passed a run with a
  // CSS clear, whose effect on a line it could not tell.
  bool noteClears = false;
  bool clearUnknown = false;
};

// Runs the walk from state.scanPos to `to`; true when it stopped at a run.
bool RunCreatorWalk(CreatorScanState& state, const RunPos& to);

// White space as text layout sees it: TAB, LF, VT, FF, CR and blank.
inline bool IsLayoutWhite(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }
// Wrapping text may break after a wide character, or after a hyphen that
// follows something other than white space.
inline bool BreaksAfter(char16_t c, char16_t previous) {
  return c > 0x3000 || (c == u'-' && previous && !IsLayoutWhite(previous));
}
// A text run whose characters from `from` are all white space (an nbsp
// entity run never is).
bool TextIsBlankFrom(Run* text, int from);

// A directive makes an item when the view shows its type.
bool DirectiveMakesItem(Run* run, int viewFlags);
// An element or empty element that floats, is not a TABLE, not absolutely
// positioned and not of display class none.
bool RunIsFloatBox(Run* run, ViewStyleResolver* resolver);
// The active-content converter's test of a converted NOSCRIPT when it is
// installed; else whether the NOSCRIPT stands beside an APPLET, EMBED or
// OBJECT element.
bool IsActiveContentFallback(Run* noscript);

// Flags of FindFirstItemRun.
inline constexpr int kFindAnswerRightFloat = 0x20;
inline constexpr int kFindStopAtLayer = 0x200;

// The first run from `from` to `to` that would make an in-flow item, or null.
Run* FindFirstItemRun(const RunPos& from, const RunPos& to, ViewStyleResolver* resolver, int flags, Run* listStart);
// The same where the creator walk from `from`, with nothing of a line known,
// is known to stop at firstStop.
Run* FindFirstItemRunFrom(Run* firstStop, const RunPos& to, ViewStyleResolver* resolver, int flags, Run* listStart);
bool NothingAfterInParent(Run* run, ViewStyleResolver* resolver);
bool NothingBeforeInParent(Run* run, ViewStyleResolver* resolver);
