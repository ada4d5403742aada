/*
 * Paints an item's selection as a toggle and turns a mouse drag on its handles into new size
 * attributes. HighlightAll flips between the selected and the plain look and keeps what is on
 * screen in handlesShown and lookToggled; GetCursor and BeginTrack consider the handles only while
 * handlesShown is set. A drag runs through BeginTrack, Track and EndTrackImpl, which share the
 * track fields. The element stays untouched until the end, when ApplyTrackedSize hands the
 * rectangle to SetSizeAttributes.
 */
#include "engine/layout/items/view_item_editable.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/selection/resize_rect.h"
#include "foundation/drawing/dc32.h"

namespace {

constexpr int kEditHandleSize = 8;
constexpr int kDragSlack = 5;
constexpr int kHandleBottomMiddle = 4;
constexpr int kHandleBottomRight = 5;
constexpr int kHandleRightMiddle = 7;

}  // namespace

void ViewItemEditable::Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) {
  // A fresh draw shows the item plain, so the next HighlightAll must put the selection on rather
  // than take it off.
  lookToggled = 0;
  if (NeedsDraw(dc)) DrawContent(dc, list, resolver);
}

RECT ViewItemEditable::HandleRect(int handle, const RECT& r) {
  // Centres the handle on the edge: for left 0 and right 100 this is 50 - 4 = 46, so the handle
  // covers 46 to 54.
  const int cx = (r.left + r.right) / 2 - kEditHandleSize / 2;
  const int cy = (r.top + r.bottom) / 2 - kEditHandleSize / 2;
  POINT at{0, 0};
  switch (handle) {
    case 0: at = {r.left, r.top}; break;
    case 1: at = {cx, r.top}; break;
    case 2: at = {r.right - kEditHandleSize, r.top}; break;
    case 3: at = {r.left, r.bottom - kEditHandleSize}; break;
    case 4: at = {cx, r.bottom - kEditHandleSize}; break;
    case 5: at = {r.right - kEditHandleSize, r.bottom - kEditHandleSize}; break;
    case 6: at = {r.left, cy}; break;
    case 7: at = {r.right - kEditHandleSize, cy}; break;
    default: break;
  }
  return RECT{at.x, at.y, at.x + kEditHandleSize, at.y + kEditHandleSize};
}

int ViewItemEditable::HitHandle(int handle, const RECT& r, POINT pt) {
  if (IsTranslated()) return 0;
  RECT h = HandleRect(handle, r);
  // Two extra units on each side make the 8 x 8 handle easier to grab: the area that answers is 12
  // x 12.
  return pt.x >= h.left - 2 && pt.x < h.right + 2 && pt.y >= h.top - 2 && pt.y < h.bottom + 2;
}

int ViewItemEditable::IsVisibleIn(CDC32* dc, const RECT* clip, const RECT& r) {
  RECT own{0, 0, 0, 0};
  if (dc) dc->GetClipBox(&own);
  // An empty clip box is taken as no restriction from the device context, and a null clip likewise
  // restricts nothing.
  const bool dcMeets = RectIsEmpty(own) || RectsMeet(own, r);
  return dcMeets && (!clip || RectsMeet(*clip, r));
}

void ViewItemEditable::DrawTrackFrame(CDC32* dc, const RECT& r) {
  CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
  // The frame is drawn by XOR, so drawing the same rectangle a second time removes it. Track and
  // EndTrackImpl depend on this.
  DrawXorFrame(dc, &r, &dotted);
}

void ViewItemEditable::DrawHandles(CDC32* dc, const RECT* r) {
  RECT device = *r;
  dc->LogicalToDeviceRect(device);
  ResizeRect().Draw(dc->m_hDC, device, RGB(0, 0, 0), true);
}

void ViewItemEditable::DrawFrame(CDC32* dc, const RECT* r) {
  RECT device = *r;
  dc->LogicalToDeviceRect(device);
  ResizeRect().Draw(dc->m_hDC, device, RGB(0, 0, 0), false);
}

void ViewItemEditable::InvertClipped(CDC32* dc, const RECT* r, const RECT* clip) {
  if (RectIsEmpty(*r)) return;
  RECT part = *r;
  if (clip) {
    part.left = std::max(part.left, clip->left);
    part.top = std::max(part.top, clip->top);
    part.right = std::min(part.right, clip->right);
    part.bottom = std::min(part.bottom, clip->bottom);
  }
  if (!RectIsEmpty(part)) dc->InvertRectLogical(part);
}

// Each call switches the look: one puts the frame or the handles on and sets lookToggled, the next
// draws the placeholder and clears it. The call that takes the look off must see the item; while
// it is out of view lookToggled stays set.
void ViewItemEditable::HighlightAll(CDC32* dc, const RECT* clip, int withHandles) {
  if (widget) widget->HighlightAll(dc, clip, withHandles);
  RECT b;
  RECT a;
  GetBoundsRect(&b);
  GetAbsoluteRect(&a);
  const int visible = IsVisibleIn(dc, clip, b);
  int on = 0;
  if (!showsSelection) {
    on = 0;
  } else if (lookToggled) {
    if (visible) {
      SetSelectedLook(0);
      RECT c;
      DrawPlaceholder(dc, GetContentRect(&c));
      lookToggled = 0;
    }
  } else {
    if (!visible) {
      SetSelectedLook(0);
    } else if (withHandles && resizable && !IsTranslated()) {
      SetSelectedLook(1);
      DrawHandles(dc, &b);
      on = 1;
    } else {
      SetSelectedLook(0);
      DrawFrame(dc, &b);
    }
    lookToggled = 1;
  }
  AfterSelectionDraw();
  // handlesShown still holds the state from before this call. The item is inverted when it had no
  // handles and gets none now, so neither putting handles on nor taking them off inverts it.
  if (!handlesShown && !on) InvertClipped(dc, &a, &b);
  if (visible) handlesShown = on;
}

// A selection that only touches the item's edge shows it unselected again.
void ViewItemEditable::TakeHandlesDown(CDC32* dc, RECT a) {
  RECT b;
  RECT c;
  GetBoundsRect(&b);
  SetSelectedLook(0);
  DrawPlaceholder(dc, GetContentRect(&c));
  DrawFrame(dc, &b);
  InvertClipped(dc, &a, &b);
  // These are the flags a visible item has after the frame branch of HighlightAll, so the next
  // HighlightAll goes on to restore the plain look.
  handlesShown = 0;
  lookToggled = 1;
}

void ViewItemEditable::HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) {
  RECT a;
  GetAbsoluteRect(&a);
  // A selection whose start caret stands at the item's right edge begins after the item and does
  // not cover it. HighlightTo mirrors this with the end caret at the left edge.
  if (!startCaret || startCaret->left != a.right) {
    HighlightAll(dc, clip, flag);
  } else if (handlesShown) {
    TakeHandlesDown(dc, a);
  }
}

void ViewItemEditable::HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) {
  RECT a;
  GetAbsoluteRect(&a);
  if (!endCaret || endCaret->right != a.left) {
    HighlightAll(dc, clip, flag);
  } else if (handlesShown) {
    TakeHandlesDown(dc, a);
  }
}

void ViewItemEditable::HighlightBetween(CDC32* dc, const RECT*, const RECT*, const RECT* band, int flag) {
  RECT a;
  GetAbsoluteRect(&a);
  if (!band || RectsMeet(a, *band)) HighlightAll(dc, band, flag);
}

int ViewItemEditable::GetCursor(const POINT& pt) {
  // Sizing cursors appear over the three handles that BeginTrack accepts, the ones on the right
  // and bottom edges, since the top left corner stays fixed in a drag.
  if (handlesShown) {
    RECT b;
    GetBoundsRect(&b);
    if (HitHandle(kHandleBottomRight, b, pt)) return kCursorSizeNWSE;
    if (HitHandle(kHandleBottomMiddle, b, pt)) return kCursorSizeNS;
    if (HitHandle(kHandleRightMiddle, b, pt)) return kCursorSizeWE;
  }
  return GetContentCursor(pt);
}

void ViewItemEditable::ComputeMinTrackSize() {
  // The smallest size leaves room for the insets on both sides and is at least 8: an inset of 3
  // gives max(6, 8) = 8, an inset of 10 gives 20.
  minRight = std::max(trackLeft + 2 * insetX, trackLeft + 8);
  minBottom = std::max(trackTop + 2 * insetY, trackTop + 8);
}

int ViewItemEditable::BeginTrack(CDC32* dc, POINT* pt, ItemEditHost*) {
  // Cleared before any early return, so that EndTrackImpl cannot take over the movement of an
  // earlier drag.
  moved = 0;
  if (!handlesShown || !CanResize()) return 0;
  RECT b;
  GetBoundsRect(&b);
  aspect = 1.0;
  lockX = lockY = 0;
  if (HitHandle(kHandleBottomRight, b, *pt)) {
  } else if (HitHandle(kHandleBottomMiddle, b, *pt)) {
    lockX = pt->x;
  } else if (HitHandle(kHandleRightMiddle, b, *pt)) {
    lockY = pt->y;
  } else {
    return 0;
  }
  RECT c;
  GetContentRect(&c);
  insetX = c.left - b.left;
  insetY = c.top - b.top;
  // Height per width of the content, without the insets. A content of zero width keeps the 1.0 set
  // above and avoids the division.
  if (c.right != c.left) aspect = static_cast<double>(c.bottom - c.top) / (c.right - c.left);
  trackLeft = b.left;
  trackTop = b.top;
  ComputeMinTrackSize();
  // The distance from the mouse to the edge is kept through the drag, so the edge does not jump to
  // the pointer: an edge at 200 grabbed at 197 gives 3, and 197 + 3 is 200 again.
  grabX = b.right - pt->x;
  grabY = b.bottom - pt->y;
  trackRight = startRight = pt->x + grabX;
  trackBottom = startBottom = pt->y + grabY;
  DrawTrackFrame(dc, RECT{trackLeft, trackTop, trackRight, trackBottom});
  feedbackShown = 1;
  return 1;
}

void ViewItemEditable::Track(CDC32* dc, POINT* pt, ItemEditHost* host) {
  int x = (lockX ? lockX : pt->x) + grabX;
  int y = (lockY ? lockY : pt->y) + grabY;
  if (!lockX && !lockY) {
    const bool shift = host && host->IsKeyDown(kKeyShift);
    // The height follows the width: with an aspect of 0.5 and x 300 right of trackLeft, y lands
    // 150 below trackTop. SHIFT reverses the item's default.
    if (KeepsAspectWithoutShift() ? !shift : shift) y = static_cast<int>((x - trackLeft) * aspect) + trackTop;
  }
  // The minimum is applied after the proportions, so a very small drag can depart from them.
  x = std::max(x, minRight);
  y = std::max(y, minBottom);
  if (!moved) {
    // Until the drag first leaves the slack of 5 nothing changes, so a plain click does not
    // resize. Once moved is set, the edges may come back close to the start.
    if (std::abs(x - startRight) <= kDragSlack && std::abs(y - startBottom) <= kDragSlack) return;
    moved = 1;
  }
  if (x == trackRight && y == trackBottom) return;
  // Erases the old frame, which must happen before trackRight and trackBottom take their new
  // values.
  if (feedbackShown) DrawTrackFrame(dc, RECT{trackLeft, trackTop, trackRight, trackBottom});
  trackRight = x;
  trackBottom = y;
  DrawTrackFrame(dc, RECT{trackLeft, trackTop, trackRight, trackBottom});
  feedbackShown = 1;
}

void ViewItemEditable::EndTrackImpl(CDC32* dc, POINT*, ItemEditHost* host, int threshold) {
  // The frame is erased before any of the returns below, so a cancelled drag or one that never
  // moved leaves nothing on screen.
  if (feedbackShown) {
    DrawTrackFrame(dc, RECT{trackLeft, trackTop, trackRight, trackBottom});
    feedbackShown = 0;
  }
  if (!moved || !host || host->IsKeyDown(kKeyEscape)) return;
  RECT r{trackLeft, trackTop, trackRight, trackBottom};
  if (dc) dc->LogicalToDeviceRect(r);
  // The change is measured on the track fields, not on r, which may be in device units by now.
  const int widthChanged = std::abs(trackRight - startRight) >= threshold;
  const int heightChanged = std::abs(trackBottom - startBottom) >= threshold;
  if (!widthChanged && !heightChanged) return;
  ApplyTrackedSize(&r, host, widthChanged, heightChanged);
}

void ViewItemEditable::ApplyTrackedSize(const RECT* newRect, ItemEditHost* host, int widthChanged, int heightChanged) {
  if (host) SetSizeAttributes(*this, run, newRect, host, widthChanged, heightChanged);
}

int SetSizeAttributes(ViewItem& item, Run* sizeRun, const RECT* newRect, ItemEditHost* host, int width, int height) {
  CorvelDoc* doc = host ? host->GetDocument() : nullptr;
  // The element needs a parent and the host a document; otherwise nothing is edited and the answer
  // is 0.
  if (!doc || !sizeRun || !sizeRun->GetParent()) return 0;
  POINT container{0, 0};
  item.GetContainerSize(&container, nullptr);
  struct Change {
    int attr;
    CString text;
  };
  Change changes[2];
  int count = 0;
  auto consider = [&](bool wanted, int attr, int pixels, int against) {
    if (!wanted) return;
    const char16_t* old = sizeRun->GetAttribute(attr, nullptr, false);
    CString text;
    const int length = old ? static_cast<int>(std::char_traits<char16_t>::length(old)) : 0;
    // A percentage stays one, with the fraction cut off: 150 of a container of 600 gives 25%, and
    // 100 of 300 gives 33%. Without a positive container size the value is written in pixels.
    if (length > 0 && old[length - 1] == u'%' && against > 0)
      text.Format(u"%d%%", pixels * 100 / against);
    else
      text.Format(u"%d", pixels);
    // An attribute whose text would stay the same is left out, so a drag that ends on the same
    // value opens no edit step.
    if (!old || text != old) changes[count++] = {attr, text};
  };
  consider(width, ATTR_WIDTH, newRect->right - newRect->left, container.x);
  consider(height, ATTR_HEIGHT, newRect->bottom - newRect->top, container.y);
  if (count == 0) return 0;
  // A step that is already open belongs to the caller: the change joins it, and this function
  // neither begins nor ends one.
  const bool ownStep = doc->GetHistory().GetOpenStepDescriptor() == nullptr;
  RunRange span;
  span.SetRunSpan(sizeRun, sizeRun);
  if (ownStep) {
    EditDescriptor descriptor(count == 2 ? 182 : changes[0].attr == ATTR_WIDTH ? 216 : 214);
    if (count == 2)
      descriptor.FormatScript(2, {EditScriptArg(changes[0].text), EditScriptArg(changes[1].text)});
    else
      descriptor.FormatScript(1, {EditScriptArg(changes[0].text)});
    // Nothing has been written yet, so a refused edit leaves both attributes as they were.
    if (FAILED(doc->BeginEdit(span, descriptor))) return 0;
  }
  doc->BeginRangeEdit(span);
  for (int i = 0; i < count; ++i) sizeRun->SetAttribute(changes[i].attr, changes[i].text, nullptr);
  doc->CommitRangeEdit(span, 1, 0);
  if (ownStep) doc->EndEdit();
  return 1;
}
