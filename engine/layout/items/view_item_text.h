// ViewItemText: running text of one line, from a start to an end position
// that may cross several text runs and the inline elements between them.
// One walk over the runs, in four kinds, lays the text out (measuring words
// and deciding where the line breaks), draws it, turns an x into a position
// and a position into a caret x.
#pragma once

#include <algorithm>
#include <memory>

#include "engine/layout/items/view_item.h"

// What a click on a text item selects: a collapsed caret, a word (double
// click), a paragraph (triple click) or, with Ctrl on a link, the whole link
// as an object.
enum TextHitKind : int { kHitClick = 0, kHitDoubleClick = 1, kHitTripleClick = 3 };
struct TextHit {
  RunPos start;
  RunPos end;
  int object = 0;
};

class ViewItemText : public ViewItem {
 public:
  ViewItemText(CorvelLayerPos* parent, POINT offset, ViewItemBox* inBox, int indexInBox)
      : ViewItem(kItemText, parent, offset, inBox, indexInBox) {}
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemText>(parent, offset, box, index);
  }

  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  void AlignInLine(BlockLayoutContext* ctx, int index) override;
  RECT* GetCaretRect(RECT* out, const ViewItemCursor* at, const RunPos* pos) override;
  int MoveCaret(ViewItemCursor* at, int key, int mode, int cx, int cy, int* goalX, RECT* caret, RunPos* pos) override;
  void GetLeftEdgeRect(RECT* out) override;
  void GetRightEdgeRect(RECT* out) override;
  int HoldsCaret() override { return empty; }
  const char16_t* GetContextMenu(const ContextMenuQuery& query) override { return ChooseTextContextMenu(query, 0); }
  // Exactly one A element with an HREF is selected.
  int IsLink(const RunRange* selection) override;
  // Selection feedback inverts the text's box, less the alignment slack.
  void HighlightAll(CDC32* dc, const RECT* clip, int flag) override;
  void HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) override;
  void HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) override;
  void HighlightBetween(CDC32* dc, const RECT* startCaret, const RECT* endCaret, const RECT* band, int flag) override;
  int GetJustifyCount() override { return gapCount; }
  // Fills the text's box, less the blank strips alignment added.
  void FillRect(CDC32* dc, COLORREF colour) override;

  // The run position under x (relative to the item's left); the hit pass.
  RunPos PositionAtX(CDC32* dc, ViewStyleResolver* resolver, int x);
  // The position under a point in view coordinates; below the block's
  // bottom the x counts as the item's right edge (the end of the line).
  RunPos PositionAtPoint(CDC32* dc, ViewStyleResolver* resolver, POINT p);
  // The selection a click of the kind at p makes; ctrlLink: Ctrl is held
  // and links are followed.
  TextHit HitTest(CDC32* dc, ViewStyleResolver* resolver, POINT p, int kind, bool ctrlLink);
  // The mouse cursor over p: the arrow over a link while Ctrl is held and
  // inside the selection (which can then be dragged), else the I-beam.
  LPCWSTR GetCursor(CDC32* dc, ViewStyleResolver* resolver, POINT p, bool ctrl, const RunRange* selection);
  // The same through the item slots, for callers that know no text: a
  // click's caret with its rectangle, and the cursor with the Ctrl key as it
  // is held and the selection the view reports.
  int HitTest(const POINT& pt, ItemHit* out) override;
  int GetCursor(const POINT& pt) override;
  // The x of a position relative to the item's left; the caret pass.
  int CaretXAt(CDC32* dc, ViewStyleResolver* resolver, const RunPos& pos);
  // Ctrl+Left or Ctrl+Right: pos moves to the previous or next word
  // boundary inside the item whose caret x differs from cx (relative to
  // the item's left); 0 when the item has none.
  int StepWord(CDC32* dc, ViewStyleResolver* resolver, int key, int cx, RunPos* pos);
  // Zero width: the place of an element whose own item class is not
  // present. The item passes over the whole element, or, for a marker that
  // comes before the element's content (list markers, named anchors), only
  // into it.
  void SetStandIn(bool entersRun) { standIn = entersRun ? 2 : 1; }

  // The line width the item was laid out against; inline box widths resolve
  // against it in every pass.
  int boxAgainst = 0;
  int leftSlack = 0;
  int rightSlack = 0;
  int trailingSpace = 0;
  int gapCount = 0;
  int gapsBefore = 0;
  int justifyShare = 0;
  int lineSlack = 0;  // the slack and gaps of a justified line
  int lineGaps = 0;
  // Flags in bits: a long page holds a text item for every line.
  unsigned noTextYet : 1 = 1;
  // Both set by the owner of the focus: the item draws a focus rectangle.
  unsigned focusOutline1 : 1 = 0;
  unsigned focusOutline2 : 1 = 0;
  unsigned brokeAtElement : 1 = 0;
  unsigned justified : 1 = 0;
  unsigned empty : 1 = 1;
  unsigned heightStarted : 1 = 0;
  unsigned collapsibleParagraph : 1 = 0;
  unsigned startInWord : 1 = 0;
  unsigned inWord : 1 = 0;
  unsigned brokeAtSavedSpace : 1 = 0;
  unsigned standIn : 2 = 0;  // 1 over the element, 2 entering it (SetStandIn)

  // The extra width of the line's gap k (0-based over the line).
  int GapShare(int k) const;
  // Grows the item to the style's line height and descent. Inline: every
  // word placed asks it.
  void GrowHeightFor(int lineHeight, int descentPart) {
    if (!heightStarted) {
      heightStarted = 1;
      rect.bottom = rect.top + lineHeight;
      baseline = descentPart;
      return;
    }
    rect.bottom = std::max(static_cast<int>(rect.bottom), static_cast<int>(rect.top) + lineHeight);
    baseline = std::max(baseline, descentPart);
  }
  // Shrinks the item to what it placed.
  void CloseUp();
};

// The LI run when it is one not displayed as a block, else null; such an
// item's text stands inside the LI's own margins, borders and paddings.
Run* InlineListItem(Run* run, ViewStyleResolver* resolver);
// Those widths on the left (left) and right (right) for a line this wide.
RECT ListItemEdges(Run* li, ViewStyleResolver* resolver, int lineWidth);

// Registers the text item class under its code (once).
void RegisterTextItemClass();
