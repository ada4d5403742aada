// Drawing template-region outlines: the contour round everything a region
// shows, the name tab above its first rectangle, the tab hit test, and
// merging a block's outlines into the list painted at once.
#include <algorithm>

#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/outlines/tabbed_outline.h"
#include "foundation/config/app_folders.h"
#include "foundation/drawing/dc32.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/files/file_url_paths.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/rect.h"

namespace {

// The label's one-line extent in the user-interface font.
SIZE MeasureLabel(const CString& label) {
  // A memory DC is enough here, as measuring draws nothing, so callers can ask for the size
  // outside painting.
  HDC dc = CreateCompatibleDC(nullptr);
  // Without a DC the tab still gets a usual height; its label counts as having no width.
  if (!dc) return SIZE{0, kDefaultTabHeight - 4};
  HGDIOBJ old = nullptr;
  UIFontTable& fonts = UIFontTable::Instance();
  if (fonts.IsInitialized())
    if (CFont* font = fonts.GetFont(1, 0)) old = ::SelectObject(dc, static_cast<HFONT>(*font));
  SIZE extent{0, 0};
  // An empty label is measured as one space, because an empty string would give no height and the
  // tab would collapse. The space's width is then dropped.
  GetTextExtentPoint32W(dc, label.IsEmpty() ? u" " : label.GetString(), label.IsEmpty() ? 1 : label.GetLength(),
                        &extent);
  if (label.IsEmpty()) extent.cx = 0;
  // The font belongs to the font table, so it must be out of the DC before the DC is deleted.
  if (old) ::SelectObject(dc, old);
  DeleteDC(dc);
  return extent;
}

// An entry of a repeating region gets a contour but no tab: the tab rectangle, tab width, tab
// drawing and hit test each ask this first.
bool IsRepeatEntry(const Run* run) { return run && run->IsTagged() && run->tag == TAG_QVTINSTANCE_REPEATENTRY; }

bool HasNoArea(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool IsRepeat(const Run* run) { return run && run->IsTagged() && run->tag == TAG_QVTINSTANCE_REPEAT; }

// The size of the repeat buttons' picture; none without a picture source.
SIZE RepeatButtonsSize() {
  CorvelURLObject* image = GetRepeatButtonsImage();
  // The size is read before the reference goes back, since the picture may not be used after that.
  const SIZE size = image ? image->GetSize() : SIZE{0, 0};
  ReleaseImage(image);
  return size;
}

}  // namespace

// The picture source's store keeps the picture once made, so asking again
// costs a lookup and the picture lives for the run.
CorvelURLObject* GetRepeatButtonsImage() {
  LayoutImageSource* source = GetLayoutImageSource();
  if (!source) return nullptr;
  CString url;
  PathToFileURL((GetAppConfigurationFolder() + u"shared\\QV\\Images\\repeatButtons.gif").GetString(), url);
  // The caller owes a ReleaseImage for what it gets, as RepeatButtonsSize and Draw do.
  return source->ResolveAndGet(url, PageLocation());
}

// Places the picture 4 pixels in from the tab's right edge and 2 below its top. For a 29 x 30
// picture, a tab with right 100 and top 20 gives {67, 22, 96, 52}.
RECT GetRepeatButtonsRect(const RECT& tab, SIZE image) {
  return RECT{tab.right - 4 - image.cx, tab.top + 2, tab.right - 4, tab.top + 2 + image.cy};
}

// The tab sits directly on the first rectangle, its bottom being that rectangle's top. The result
// already includes the scroll offset, so callers must not move it again. Without rectangles it is
// empty and stays unscrolled, which the callers recognise by its having no area.
RECT TabbedOutline::GetTabRect() const {
  if (rects.empty() || IsRepeatEntry(run)) return RECT{0, 0, 0, 0};
  const SIZE extent = MeasureLabel(label);
  const RECT first = GetRect(0);
  RECT tab{first.left, first.top - extent.cy, first.left + extent.cx, first.top};
  tab.top -= 2;
  tab.right += 4;
  if (IsRepeat(run)) {
    const SIZE buttons = RepeatButtonsSize();
    // The 16 covers the 4-pixel margin right of the picture and the gap after the text. The text
    // starts 2 pixels in, so 14 pixels remain between its end and the picture.
    tab.right += buttons.cx + 16;
    // The picture needs 2 pixels above and below. With a height of 30 and a bottom of 60 the top
    // rises to 26, unless the text already reaches higher.
    tab.top = std::min(tab.top, tab.bottom - (buttons.cy + 4));
  }
  return RectMoved(tab);
}

// Needs no rectangles, unlike GetTabRect, so the width can be asked before layout has added them.
// The sums of both must be changed together.
int TabbedOutline::GetTabWidth() const {
  if (IsRepeatEntry(run)) return 0;
  return MeasureLabel(label).cx + 4 + (IsRepeat(run) ? RepeatButtonsSize().cx + 16 : 0);
}

RECT TabbedOutline::RectMoved(RECT r) const {
  return RECT{r.left + scroll.x, r.top + scroll.y, r.right + scroll.x, r.bottom + scroll.y};
}

// Outline and tab are chosen separately, so that the aggregator can paint them in separate passes.
// Both use scrolled coordinates.
void TabbedOutline::Draw(CDC32* dc, int renderFlags, bool drawOutline, bool drawTab) const {
  if (!ShouldDraw(renderFlags)) return;
  std::vector<RECT> kept;
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT r = RectMoved(GetRect(static_cast<int>(i)));
    if (HasNoArea(r)) {
      // Empty rectangles are dropped except the first, which is widened so that a region showing
      // nothing yet keeps a mark. With lineWidth 1, a zero-width rectangle at 10 becomes 9 to 11.
      if (i != 0) continue;
      r.left -= lineWidth;
      r.right += lineWidth;
    }
    kept.push_back(r);
  }
  if (drawOutline && !kept.empty()) {
    // The mask clears the high byte, which GDI would read as a palette flag instead of colour.
    CBrush brush(colour & 0xFFFFFF);
    if (kept.size() < 2) {
      for (const RECT& r : kept) dc->FrameRectLogical(r, &brush);
    } else {
      // The contour of the union: edges shared by touching rectangles go.
      CRgn all;
      // CombineRgn needs a destination that already exists, so the union starts as an empty
      // region.
      all.CreateRectRgn(0, 0, 0, 0);
      for (const RECT& r : kept) {
        CRgn part;
        part.CreateRectRgn(r.left, r.top, r.right, r.bottom);
        all.CombineRgn(&all, &part, RGN_OR);
      }
      FrameRgn(dc->m_hDC, all, brush, lineWidth, lineWidth);
    }
  }
  if (drawTab && !IsRepeatEntry(run)) {
    const RECT tab = GetTabRect();
    // Leaves before any DC state has been changed, so nothing has to be restored.
    if (HasNoArea(tab)) return;
    // The first row only between the corners: the tab's corners are cut.
    dc->FillSolidRectLogical(RECT{tab.left + 1, tab.top, tab.right - 1, tab.top + 1}, colour & 0xFFFFFF);
    dc->FillSolidRectLogical(RECT{tab.left, tab.top + 1, tab.right, tab.bottom}, colour & 0xFFFFFF);
    HGDIOBJ oldFont = nullptr;
    UIFontTable& fonts = UIFontTable::Instance();
    if (fonts.IsInitialized())
      if (CFont* font = fonts.GetFont(1, 0)) oldFont = dc->SelectObject(static_cast<HGDIOBJ>(*font));
    const COLORREF oldText = dc->SetTextColor(textColour & 0xFFFFFF);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    RECT text{tab.left + 2, tab.top, tab.right, tab.bottom};
    // DT_NOPREFIX keeps an ampersand in a region's name visible instead of underlining the next
    // letter.
    dc->DrawText(label.GetString(), label.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    // Text mode, colour and font all go back, because the same DC goes on to the next outline.
    if (oldFont) dc->SelectObject(oldFont);
    if (IsRepeat(run)) {
      CorvelURLObject* buttons = GetRepeatButtonsImage();
      if (buttons) DrawURLObject(dc, buttons, GetRepeatButtonsRect(tab, buttons->GetSize()));
      ReleaseImage(buttons);
    }
  }
}

// Paints nothing itself: it marks the tab's area for repainting by the view.
void TabbedOutline::DrawTabOnly(LayoutViewHost* view) const {
  const RECT tab = GetTabRect();
  if (view && !HasNoArea(tab)) view->InvalidateLogicalRect(tab);
}

// Together with DrawTabs this allows two passes, contours first and then tabs, so that no contour
// crosses a neighbour's tab. DrawAll instead finishes each outline before the next.
void TabbedOutlineAggregator::DrawOutlines(CDC32* dc, int renderFlags) const {
  for (const TabbedOutline& outline : outlines_) outline.Draw(dc, renderFlags, true, false);
}

void TabbedOutlineAggregator::DrawTabs(CDC32* dc, int renderFlags) const {
  for (const TabbedOutline& outline : outlines_) outline.Draw(dc, renderFlags, false, true);
}

void TabbedOutlineAggregator::DrawAll(CDC32* dc, int renderFlags) const {
  for (const TabbedOutline& outline : outlines_) outline.Draw(dc, renderFlags, true, true);
}

void TabbedOutlineAggregator::InvalidateTabs(LayoutViewHost* view) const {
  for (const TabbedOutline& outline : outlines_) outline.DrawTabOnly(view);
}

// Answers for flag 1 alone. The first outline in list order whose tab holds the point wins, and
// key is written only on a hit. Right and bottom edges are outside, so an empty tab is never hit.
bool TabbedOutlineAggregator::HitTestTabs(POINT p, int* key, int flag) const {
  if (flag != 1) return false;
  for (const TabbedOutline& outline : outlines_) {
    if (IsRepeatEntry(outline.run)) continue;
    const RECT tab = outline.GetTabRect();
    if (p.x >= tab.left && p.x < tab.right && p.y >= tab.top && p.y < tab.bottom) {
      *key = outline.key;
      return true;
    }
  }
  return false;
}

// Folds one outline into the entry with the same key, creating it if needed; dx and dy shift the
// incoming rectangles into the list's coordinates. Inline regions keep their separate rectangles,
// while a block region is gathered into one.
void TabbedOutlineAggregator::MergeOutline(ViewBlockList* list, const TabbedOutline& outline, int dx, int dy) {
  int index = FindByKey(outline.key);
  if (index < 0) {
    TabbedOutline copy = outline;
    copy.rects.clear();  // the runs stay: what the region starts with
    outlines_.push_back(std::move(copy));
    index = Count() - 1;
  }
  // Taken only after the push_back above, which may move the vector's elements and would leave an
  // earlier reference dangling.
  TabbedOutline& into = outlines_[static_cast<size_t>(index)];
  int kind = kOutlineNone, key = 0, tabHeight = 0;
  // Having item runs is enough to count as a block; otherwise the owner run is asked for its kind.
  const bool block =
      !outline.itemRuns.empty() ||
      (outline.ownerRun && IsOutlinedRun(outline.ownerRun, &kind, &key, &tabHeight) && kind == kOutlineBlock);
  RECT all{0, 0, 0, 0};
  bool any = false;
  auto unite = [&](RECT r) {
    // The first rectangle is taken as it is. Uniting it with the zero rectangle would stretch the
    // result to the origin.
    if (!any) {
      all = r;
    } else {
      all.left = std::min(all.left, r.left);
      all.top = std::min(all.top, r.top);
      all.right = std::max(all.right, r.right);
      all.bottom = std::max(all.bottom, r.bottom);
    }
    any = true;
  };
  for (const TabbedOutline::AnnotatedRect& r : outline.rects) {
    TabbedOutline::AnnotatedRect moved = r;
    moved.left += dx;
    moved.right += dx;
    moved.top += dy;
    moved.bottom += dy;
    // Cell slots keep their own shape; the rest of a block region is one
    // rectangle.
    if (block && !r.table)
      unite(RECT{moved.left, moved.top, moved.right, moved.bottom});
    else
      into.AddRect(moved);
  }
  if (!block) return;
  // ...round what its runs show, each reaching up by its offset.
  for (size_t i = 0; list && i < outline.itemRuns.size(); ++i) {
    RECT padding, border;
    // A run without bounds in this list adds nothing. Bounds come from the list itself, so dx and
    // dy are not applied; itemOffsets runs parallel to itemRuns.
    if (!list->GetRunBounds(outline.itemRuns[i], &padding, &border)) continue;
    border.top -= outline.itemOffsets[i];
    unite(border);
  }
  if (!any) return;
  if (into.rects.empty()) {
    into.rects.push_back(TabbedOutline::AnnotatedRect{static_cast<int>(all.left), static_cast<int>(all.top),
                                                      static_cast<int>(all.right), static_cast<int>(all.bottom)});
    return;
  }
  // An earlier merge under this key may have left a rectangle, so it grows instead of being
  // replaced: {10, 20, 100, 40} with {5, 30, 120, 60} gives {5, 20, 120, 60}. The tab stands on
  // this rectangle and moves with it.
  TabbedOutline::AnnotatedRect& first = into.rects.front();
  first.left = std::min(first.left, static_cast<int>(all.left));
  first.top = std::min(first.top, static_cast<int>(all.top));
  first.right = std::max(first.right, static_cast<int>(all.right));
  first.bottom = std::max(first.bottom, static_cast<int>(all.bottom));
}
