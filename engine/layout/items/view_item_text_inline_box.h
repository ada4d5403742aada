// Inline CSS boxes of a text item: an inline element with margins, borders,
// padding or a background is drawn as a box around its text. Each text item
// keeps the boxes that show on it; a box that began on an earlier item is
// continued (no left edge) and one that goes on past the item is open on the
// right (no right edge).
#pragma once

#include <memory>
#include <vector>

#include "engine/layout/styles/box_metrics.h"
#include "platform/base/system/windef.h"

class CDC32;
struct Run;
class ViewStyleResolver;

// The element's box metrics when it is drawn as an inline box: one of the
// inline box tags, displayed inline, neither floating nor absolutely
// positioned. Widths against `against` pixels.
bool InlineBoxMetrics(Run* run, ViewStyleResolver* resolver, int against, BoxMetrics* out);
// The same for a box that matters only when it has widths (laying out):
// false for a box of no width, without the display and float queries.
bool InlineBoxWidths(Run* run, ViewStyleResolver* resolver, int against, BoxMetrics* out);
// Whether any margin, border or padding is not zero.
bool HasBoxWidth(const BoxMetrics& m);
// The unbreakable widths an inline box adds on entering (margin, border and
// padding on the left) and on leaving (on the right).
inline int EntryEdge(const BoxMetrics& m) { return m.margins.left + m.borders.left + m.paddings.left; }
inline int ExitEdge(const BoxMetrics& m) { return m.margins.right + m.borders.right + m.paddings.right; }

class ViewItemTextInlineBox {
 public:
  Run* run = nullptr;
  ViewItemTextInlineBox* next = nullptr;  // the enclosing (outer) box
  std::vector<std::unique_ptr<ViewItemTextInlineBox>> nested;
  BoxMetrics metrics;
  bool hasBackground = false;
  COLORREF background = 0;
  int left = 0;  // border edges on this item, view coordinates
  int right = 0;
  int top = 0;  // the text's extent; borders and paddings lie outside it
  int bottom = 0;
  bool openRight = false;
  bool continued = false;

  // The box's outer border edges.
  RECT BorderRect() const;
  // Background, borders, then the nested boxes.
  void Draw(CDC32* dc, ViewStyleResolver* resolver) const;
};

class ViewItemTextInlineBoxMgr {
 public:
  // A box for run inside the current one; its left border edge at x.
  ViewItemTextInlineBox* Open(Run* run, const BoxMetrics& m, ViewStyleResolver* resolver, int x, bool continued);
  // The current box ends with its right border edge at x; false when run is
  // not the current box's element.
  bool Close(Run* run, int x);
  // Every box still open ends at x without a right edge.
  void CloseAllOpen(int x);
  // The vertical extent of the text every box surrounds.
  void SetExtent(int top, int bottom);
  void Draw(CDC32* dc, ViewStyleResolver* resolver) const;
  void Clear();
  bool Empty() const { return outermost_.empty(); }
  const std::vector<std::unique_ptr<ViewItemTextInlineBox>>& Outermost() const { return outermost_; }

 private:
  ViewItemTextInlineBox* current_ = nullptr;
  std::vector<std::unique_ptr<ViewItemTextInlineBox>> outermost_;
};
