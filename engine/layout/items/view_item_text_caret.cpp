// Positions under points and caret moves of text items.
#include <climits>
#include <cwctype>
#include <vector>

#include "engine/layout/items/view_item_text.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/positions/run_walker.h"
#include "foundation/drawing/dc32.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"

namespace {

// A memory DC for the measuring the caret moves do outside painting.
struct MeasuringDC {
  DDC dc;
  MeasuringDC() { dc.Attach(CreateCompatibleDC(nullptr)); }
  // The destructor frees the DC, so the many early returns in MoveCaret need no cleanup of their
  // own.
  ~MeasuringDC() { dc.DeleteDC(); }
};

// Word steps group characters: blanks (0), punctuation (1), letters and
// digits (2), kana (3), ideographs (4).
int StepClass(char16_t c) {
  // The order of the tests matters: blanks go first, and kana and ideographs must be caught before
  // iswalnum can claim them as letters.
  if (IsLayoutWhite(c)) return 0;
  if (c >= 0x3040 && c <= 0x30FF) return 3;
  if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) return 4;
  if (c == u'_' || std::iswalnum(static_cast<wint_t>(c))) return 2;
  // From 0xC0 up to 0x3000 everything but the multiplication and division signs counts as a
  // letter, whatever iswalnum says of it.
  if (c >= 0xC0 && c < 0x3000 && c != 0xD7 && c != 0xF7) return 2;
  return 1;
}

// Every character position of the item's text, with the class of the
// character after it; the item's end closes the list with class -1.
struct StepStops {
  // The two lists run in parallel and hold at least the end stop, so an item without text still
  // has one entry.
  std::vector<RunPos> pos;
  std::vector<int> cls;
};

int CollectText(RunWalker* w, ::Run* run, int, int, void*) {
  static_cast<std::vector<::Run*>*>(w->user)->push_back(run);
  return kWalkContinue;
}

StepStops CollectStops(const RunPos& start, const RunPos& end) {
  std::vector<::Run*> runs;
  RunScanner scanner;
  // Only text runs have a callback here, so the inline elements between them leave no stops; the
  // vector handed to the scan arrives as the walker's user pointer.
  scanner.callbacks[RUN_TEXT] = CollectText;
  ScanRunsBetween(&scanner, start, end, &runs);
  StepStops s;
  for (::Run* run : runs) {
    const TextRun* t = run->AsText();
    // The first and last runs are cut to the item's range, and they may be the same run: offsets 1
    // to 4 of one run give stops 1, 2 and 3, then the end.
    const int from = run == start.run ? start.EffectiveOffset() : 0;
    const int to = run == end.run ? end.EffectiveOffset() : t->length;
    for (int i = from; i < to; ++i) {
      RunPos p;
      p.Set(run, i);
      s.pos.push_back(p);
      s.cls.push_back(StepClass(t->text[i]));
    }
  }
  s.pos.push_back(end);
  s.cls.push_back(-1);
  return s;
}

// The index of pos among the stops (a run's end counts as the next stop).
int StopIndex(const StepStops& s, const RunPos& pos) {
  for (size_t k = 0; k < s.pos.size(); ++k) {
    if (s.pos[k] == pos) return static_cast<int>(k);
    // A run of 3 characters has stops 0, 1 and 2 only; its offset 3 is the same place as the next
    // run's first stop and takes that index.
    if (k + 1 < s.pos.size() && s.pos[k].run == pos.run && s.pos[k + 1].run != pos.run &&
        pos.EffectiveOffset() == s.pos[k].offset + 1)
      return static_cast<int>(k + 1);
  }
  return -1;
}

// Passes the rest of the group, then the blanks behind it: in "cat  dog" a step from 0 lands on 5,
// the d. From a blank only the second loop moves.
int StepRight(const StepStops& s, int k) {
  const int last = static_cast<int>(s.pos.size()) - 1;
  const int c = s.cls[static_cast<size_t>(k)];
  while (c != 0 && k < last && s.cls[static_cast<size_t>(k)] == c) ++k;
  while (k < last && s.cls[static_cast<size_t>(k)] == 0) ++k;
  return k;
}

// Needs k above 0. It skips blanks backwards, then goes to the start of the group found: in "cat
// dog" a step from 5 passes 4 and 3 and ends on 0.
int StepLeft(const StepStops& s, int k) {
  --k;
  while (k > 0 && s.cls[static_cast<size_t>(k)] == 0) --k;
  const int c = s.cls[static_cast<size_t>(k)];
  while (k > 0 && s.cls[static_cast<size_t>(k) - 1] == c) --k;
  return k;
}

}  // namespace

int ViewItemText::StepWord(CDC32* dc, ViewStyleResolver* resolver, int key, int cx, RunPos* pos) {
  const StepStops stops = CollectStops(start, end);
  int k = StopIndex(stops, *pos);
  const int last = static_cast<int>(stops.pos.size()) - 1;
  if (k < 0) return 0;
  ViewTextStyle style;
  const bool pre = resolver->GetTextStyleAt(*pos, &style) && IsPreformatted(style);
  // A boundary the caret does not move over (between runs, at a collapsed
  // gap) is stepped past; in preformatted text every step counts.
  while (key == kKeyRight ? k < last : k > 0) {
    // Each step moves k by at least one stop, so the loop ends at the first or last stop if no
    // boundary moves the caret.
    k = key == kKeyRight ? StepRight(stops, k) : StepLeft(stops, k);
    if (pre || CaretXAt(dc, resolver, stops.pos[static_cast<size_t>(k)]) != cx) {
      *pos = stops.pos[static_cast<size_t>(k)];
      return 1;
    }
  }
  return 0;
}

RunPos ViewItemText::PositionAtPoint(CDC32* dc, ViewStyleResolver* resolver, POINT p) {
  RECT r;
  GetAbsoluteRect(&r);
  int x = p.x - r.left;
  if (auto* block = dynamic_cast<ViewBlock*>(parent)) {
    const POINT origin = block->AbsolutePos();
    // The right strip is left out, so the x falls on the end of the text and not in the blank
    // behind it.
    if (p.y >= origin.y + block->Height()) x = (r.right - r.left) - rightSlack;
  }
  return PositionAtX(dc, resolver, x);
}

// Returns 1 with pos and caret filled when the caret finds a place in this item, else 0 with both
// untouched. cx and cy are in the same coordinates as the item's absolute rectangle, and cy equal
// to its top means the caret is on this line.
int ViewItemText::MoveCaret(ViewItemCursor* at, int key, int mode, int cx, int cy, int* goalX, RECT* caret,
                            RunPos* pos) {
  ViewStyleResolver* resolver = at && at->list ? at->list->resolver : nullptr;
  if (!resolver || standIn) return ViewItem::MoveCaret(at, key, mode, cx, cy, goalX, caret, pos);
  MeasuringDC m;
  RECT b;
  GetAbsoluteRect(&b);
  if (mode != 0) {
    // Word steps; Ctrl+Up and Ctrl+Down go to the start of the item on
    // the line above or below.
    RunPos stepped = *pos;
    bool placed = false;
    if (key == kKeyLeft || key == kKeyRight) {
      // The step starts where the caret stands on this line; pos only
      // receives the answer.
      if (cy == b.top) {
        stepped = PositionAtX(&m.dc, resolver, cx - b.left);
        placed = StepWord(&m.dc, resolver, key, cx - b.left, &stepped);
      }
    } else if ((key == kKeyUp && b.top < cy) || (key == kKeyDown && cy < b.top)) {
      // The item's first place in its text: its start position may stand
      // between the blocks, where typing lands outside them.
      stepped = PositionAtX(&m.dc, resolver, leftSlack);
      placed = true;
    }
    if (!placed) return 0;
    const int x = b.left + CaretXAt(&m.dc, resolver, stepped);
    *pos = stepped;
    *caret = {x, b.top, x, b.bottom};
    return 1;
  }
  const int leftEdge = b.left + leftSlack;
  const int rightEdge = b.right - rightSlack;
  // goalX holds the column that vertical moves aim for; without it the caret's present x serves.
  const int goal = goalX ? *goalX : cx;
  auto place = [&](const RunPos& p) {
    const int x = b.left + CaretXAt(&m.dc, resolver, p);
    *pos = p;
    *caret = {x, b.top, x, b.bottom};
    return 1;
  };
  switch (key) {
    case kKeyLeft:
      if (cy != b.top) break;
      // Coming from the right of the text, the caret goes to the end and is put on the text's
      // right edge, whatever x the caret pass gives.
      if (cx > rightEdge) {
        place(end);
        caret->left = caret->right = rightEdge;
        return 1;
      }
      if (cx > leftEdge) {
        // Probes leftwards 2 pixels at a time until the caret really moves, because a near x can
        // still hit the position it already has. With cx 50 and the left at 10 it tries 38, 36 and
        // so on to -2.
        for (int x = cx - 2 - b.left; x >= -2; x -= 2) {
          const RunPos p = PositionAtX(&m.dc, resolver, x);
          if (b.left + CaretXAt(&m.dc, resolver, p) < cx) return place(p);
        }
      }
      break;
    case kKeyRight:
      if (cy != b.top) break;
      if (cx < leftEdge) return place(start);
      // The same probing to the right in steps of 3, running up to 3 pixels past the text so that
      // its end can be reached.
      for (int x = cx + 3 - b.left; x <= rightEdge + 3 - b.left; x += 3) {
        const RunPos p = PositionAtX(&m.dc, resolver, x);
        if (b.left + CaretXAt(&m.dc, resolver, p) > cx) return place(p);
      }
      break;
    case kKeyUp:
      if (b.top < cy) {
        if (goal >= rightEdge) return place(end);
        if (goal >= leftEdge) return place(PositionAtX(&m.dc, resolver, goal - b.left));
        // A goal left of the text is taken only when the cursor is at the line's start; otherwise
        // this item has no place for it.
        if (at->IsLineStart()) return place(start);
      }
      // Nothing lies above the first item of the first block, so Up goes to its start and resets
      // the goal column to 0.
      if (at->block == 0 && at->item == 0) {
        if (goalX) *goalX = 0;
        return place(start);
      }
      break;
    case kKeyDown:
      if (cy < b.top) {
        if (goal <= leftEdge) return place(start);
        if (goal <= rightEdge) return place(PositionAtX(&m.dc, resolver, goal - b.left));
        if (at->IsLineEnd()) return place(end);
      }
      if (at->block == at->list->BlockCount() - 1 && at->item == at->list->Block(at->block)->ItemCount() - 1) {
        // The goal becomes the far right even when the caret already stands at the end and the
        // move itself returns 0.
        if (goalX) *goalX = INT_MAX;
        if (*pos == end) return 0;
        return place(end);
      }
      break;
    default: break;
  }
  return 0;
}

namespace {

// Gives null when the parent is no ViewBlock or that block does not stand in a ViewBlockList;
// callers then fall back to the base class.
ViewBlockList* TextItemList(CorvelLayerPos* parent) {
  auto* block = dynamic_cast<ViewBlock*>(parent);
  return block ? dynamic_cast<ViewBlockList*>(block->parent) : nullptr;
}

}  // namespace

int ViewItemText::HitTest(const POINT& pt, ItemHit* out) {
  ViewBlockList* list = TextItemList(parent);
  if (!out || standIn || !list || !list->resolver) return ViewItem::HitTest(pt, out);
  MeasuringDC m;
  const TextHit hit = HitTest(&m.dc, list->resolver, pt, kHitClick, false);
  out->start = hit.start;
  out->end = hit.end;
  out->object = hit.object;
  RECT r;
  GetAbsoluteRect(&r);
  const int x = r.left + CaretXAt(&m.dc, list->resolver, hit.start);
  // A plain click without link handling gives a collapsed hit, so one rectangle serves both ends.
  out->startCaret = out->endCaret = RECT{x, r.top, x, r.bottom};
  return 1;
}

int ViewItemText::GetCursor(const POINT& pt) {
  ViewBlockList* list = TextItemList(parent);
  if (standIn || !list || !list->resolver) return ViewItem::GetCursor(pt);
  MeasuringDC m;
  // The high bit of GetKeyState tells that the key is down; the low bit is only its toggle state.
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const RunRange* selection = list->ViewStands() && list->view ? list->view->GetSelectionRange() : nullptr;
  return GetCursor(&m.dc, list->resolver, pt, ctrl, selection) == IDC_ARROW ? kCursorArrow : kCursorIBeam;
}

TextHit ViewItemText::HitTest(CDC32* dc, ViewStyleResolver* resolver, POINT p, int kind, bool ctrlLink) {
  TextHit result;
  const RunPos at = PositionAtPoint(dc, resolver, p);
  result.start = result.end = at;
  // The nearest enclosing A with an HREF wins over the kind of click; with none, the click is
  // handled as usual.
  if (ctrlLink) {
    for (Run* r = at.GetContainer(); r; r = r->GetParent()) {
      if (r->kind == RUN_ELEMENT && r->tag == TAG_A && r->GetAttribute(ATTR_HREF, nullptr, false)) {
        result.start.Set(r, kOffsetBefore);
        result.end.Set(r, kOffsetAfter);
        result.object = 1;
        return result;
      }
    }
  }
  if (kind == kHitDoubleClick) {
    // The word search is bounded by the item's own start and end.
    FindWordBounds(start, end, at, &result.start, &result.end, true);
  } else if (kind == kHitTripleClick) {
    // Looks outwards for the nearest block element; if there is none, the result stays a collapsed
    // caret.
    for (Run* r = at.GetContainer(); r; r = r->GetParent()) {
      if (r->kind == RUN_ELEMENT && r->IsBlockElement(true)) {
        result.start.Set(r, kOffsetBefore);
        result.end.Set(r, kOffsetAfter);
        break;
      }
    }
  }
  return result;
}

LPCWSTR ViewItemText::GetCursor(CDC32* dc, ViewStyleResolver* resolver, POINT p, bool ctrl, const RunRange* selection) {
  const RunPos at = PositionAtPoint(dc, resolver, p);
  if (ctrl) {
    for (Run* r = at.GetContainer(); r; r = r->GetParent())
      if (r->kind == RUN_ELEMENT && r->tag == TAG_A && r->GetAttribute(ATTR_HREF, nullptr, false)) return IDC_ARROW;
  }
  // A collapsed selection has nothing to drag and is passed over.
  if (selection && !(selection->start == selection->end)) {
    RunCursor cursor;
    cursor.Init();
    // The answer is kept in a local so that the cursor is freed before either return.
    const bool inside = cursor.LocateRange(*selection, at, false);
    cursor.Free();
    if (inside) return IDC_ARROW;
  }
  return IDC_IBEAM;
}
