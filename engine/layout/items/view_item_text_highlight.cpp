// Selected text shows inverted: the whole item, from a caret to its end,
// from its start to a caret, or between two carets.
#include <algorithm>

#include "engine/layout/items/view_item_text.h"
#include "foundation/drawing/dc32.h"

namespace {

// With no clip the rectangle is used whole. When the clip misses it, the intersection comes out
// reversed or empty, and the size test keeps that from reaching the DC.
void InvertWithin(CDC32* dc, RECT r, const RECT* clip) {
  if (clip) {
    r.left = std::max(r.left, clip->left);
    r.top = std::max(r.top, clip->top);
    r.right = std::min(r.right, clip->right);
    r.bottom = std::min(r.bottom, clip->bottom);
  }
  if (r.left < r.right && r.top < r.bottom) dc->InvertRectLogical(r);
}

}  // namespace

void ViewItemText::HighlightAll(CDC32* dc, const RECT* clip, int) {
  RECT r;
  GetAbsoluteRect(&r);
  // The slack on either side holds no text, so it stays uninverted.
  r.left += leftSlack;
  r.right -= rightSlack;
  InvertWithin(dc, r, clip);
}

void ViewItemText::HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int) {
  RECT r;
  GetAbsoluteRect(&r);
  // A caret left of the text is pulled up to the text's start: with left 0, leftSlack 5 and the
  // caret at 3, inversion begins at 5.
  r.left = std::max(static_cast<int>(r.left + leftSlack), static_cast<int>(startCaret->left));
  r.right -= rightSlack;
  InvertWithin(dc, r, clip);
}

void ViewItemText::HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int) {
  RECT r;
  GetAbsoluteRect(&r);
  r.left += leftSlack;
  r.right = std::min(static_cast<int>(r.right - rightSlack), static_cast<int>(endCaret->left));
  InvertWithin(dc, r, clip);
}

void ViewItemText::HighlightBetween(CDC32* dc, const RECT* startCaret, const RECT* endCaret, const RECT* band, int) {
  // The carets may come in either order, since min and max sort them, but the height is taken from
  // startCaret alone.
  const RECT r{std::min(startCaret->left, endCaret->left), startCaret->top, std::max(startCaret->left, endCaret->left),
               startCaret->bottom};
  InvertWithin(dc, r, band);
}
