/*
 * Keeps one heap record for each list entry and paints the entry from it. AddItem hands the
 * record's pointer to the list box as item data; the list box then asks its parent to measure,
 * draw and delete entries, and OnChildNotify receives those requests as the parent passes them
 * back. The bitmap is loaded at the first measuring or drawing, and its size then sets the row
 * height and where the text begins.
 */
#include "shell/controls/lists/bmp_list_ctrl.h"

#include "platform/gdi/sys_colors.h"
#include "platform/image/resource_bitmaps.h"
#include "platform/res/resource_library.h"

namespace {

// Loads the entry's bitmap the first time it is needed.
void BmpListLoad(BmpListItem& item) {
  // A failed load leaves the handle null and the size 0, so the next call tries again.
  if (item.bitmap.GetSafeHandle()) return;
  const HBITMAP loaded = ::LoadBitmapW(AfxGetResourceHandle(), pl::MakeIntResource(static_cast<UINT>(item.bitmapId)));
  if (!loaded) return;
  item.bitmap.Attach(loaded);
  BITMAP info{};
  item.bitmap.GetObject(sizeof(info), &info);
  item.width = info.bmWidth;
  item.height = info.bmHeight;
}

// A memory DC that takes a bitmap and gives back what it held.
class BmpListMemoryDC : public CDC {
 public:
  BmpListMemoryDC(CDC* like, HBITMAP bitmap) {
    CreateCompatibleDC(like);
    old_ = ::SelectObject(m_hDC, bitmap);
  }
  // Runs before the CDC base destructor, so the bitmap is out of the DC while the DC still exists.
  ~BmpListMemoryDC() override { ::SelectObject(m_hDC, old_); }

 private:
  HGDIOBJ old_ = nullptr;
};

}  // namespace

void DrawTransparentBitmap(CDC* dc, CBitmap* bitmap, int x, int y, COLORREF key) {
  BITMAP info{};
  if (!dc || !bitmap || !bitmap->GetSafeHandle() || !bitmap->GetObject(sizeof(info), &info)) return;
  BmpListMemoryDC source(dc, static_cast<HBITMAP>(bitmap->GetSafeHandle()));
  ::SetMapMode(source.m_hDC, ::GetMapMode(dc->m_hDC));
  POINT size{info.bmWidth, info.bmHeight};
  ::DPtoLP(source.m_hDC, &size, 1);
  // Declared before the DCs that hold them: the DCs go first, so the bitmaps are no longer
  // selected when they are deleted.
  CBitmap mask, inverse, work, save;
  mask.CreateBitmap(size.x, size.y, 1, 1, nullptr);
  inverse.CreateBitmap(size.x, size.y, 1, 1, nullptr);
  work.CreateCompatibleBitmap(dc, size.x, size.y);
  save.CreateCompatibleBitmap(dc, size.x, size.y);
  BmpListMemoryDC maskDC(dc, mask);
  BmpListMemoryDC inverseDC(dc, inverse);
  BmpListMemoryDC workDC(dc, work);
  BmpListMemoryDC saveDC(dc, save);
  // The caller's bitmap is changed below, so its pixels are kept here and put back at the end.
  saveDC.BitBlt(0, 0, size.x, size.y, &source, 0, 0, SRCCOPY);
  const COLORREF oldBackground = source.SetBkColor(key);
  // Copying colour to monochrome turns pixels of the source's background colour white and the
  // others black, so key pixels are white in the mask.
  maskDC.BitBlt(0, 0, size.x, size.y, &source, 0, 0, SRCCOPY);
  source.SetBkColor(oldBackground);
  inverseDC.BitBlt(0, 0, size.x, size.y, &maskDC, 0, 0, NOTSRCCOPY);
  workDC.BitBlt(0, 0, size.x, size.y, dc, x, y, SRCCOPY);
  // With a white key, a white pixel has a white mask: the background stays and the blackened
  // source pixel adds nothing. A red pixel has a black mask: the background becomes black and the
  // OR puts red there.
  workDC.BitBlt(0, 0, size.x, size.y, &maskDC, 0, 0, SRCAND);
  source.BitBlt(0, 0, size.x, size.y, &inverseDC, 0, 0, SRCAND);
  workDC.BitBlt(0, 0, size.x, size.y, &source, 0, 0, SRCPAINT);
  dc->BitBlt(x, y, size.x, size.y, &workDC, 0, 0, SRCCOPY);
  source.BitBlt(0, 0, size.x, size.y, &saveDC, 0, 0, SRCCOPY);
}

int CBmpListCtrl::AddItem(LPCTSTR text, int bitmapId, COLORREF transparentColor) {
  auto* item = new BmpListItem;
  item->text = text ? text : u"";
  item->bitmapId = bitmapId;
  item->transparentColor = transparentColor;
  // The record is complete before it is sent, because a variable-height list box measures an entry
  // while adding it.
  const int index = static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item)));
  if (index == LB_ERR) delete item;
  return index;
}

int CBmpListCtrl::FindItem(int start, LPCTSTR text) {
  const int count = GetCount();
  const CString wanted(text ? text : u"");
  // The start index itself is tested, unlike LB_FINDSTRING, which begins after it.
  for (int index = start < 0 ? 0 : start; index < count; ++index) {
    const auto* item = reinterpret_cast<const BmpListItem*>(GetItemData(index));
    if (item && item->text == wanted) return index;
  }
  return -1;
}

void CBmpListCtrl::GetItemText(int index, CString& out) {
  out = reinterpret_cast<const BmpListItem*>(GetItemData(index))->text;
}

void CBmpListCtrl::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  auto* item = reinterpret_cast<BmpListItem*>(measure->itemData);
  if (!item) {
    measure->itemHeight = kBmpListDefaultHeight;
    return;
  }
  BmpListLoad(*item);
  measure->itemHeight = static_cast<UINT>(item->height);
}

void CBmpListCtrl::DrawItem(LPDRAWITEMSTRUCT draw) {
  auto* item = reinterpret_cast<BmpListItem*>(draw->itemData);
  // An empty list box that has the focus is drawn with itemID -1.
  if (!item || draw->itemID == static_cast<UINT>(-1)) return;
  CDC dc;
  dc.Attach(draw->hDC);
  const RECT r = draw->rcItem;
  if (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const COLORREF oldBackground = dc.SetBkColor(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const COLORREF oldText = dc.SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc.ExtTextOut(r.left, r.top, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    BmpListLoad(*item);
    // Needs the row filled first, because the key pixels take what is already on the DC.
    DrawTransparentBitmap(&dc, &item->bitmap, r.left, r.top, item->transparentColor);
    RECT text{r.left + item->width + kBmpListTextGap, r.top, r.right, r.bottom};
    dc.DrawText(item->text.GetString(), item->text.GetLength(), &text, DT_SINGLELINE | DT_VCENTER);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBackground);
  }
  // The focus frame is an XOR drawing, so a second call at the same place removes it.
  if (draw->itemAction & ODA_FOCUS) dc.DrawFocusRect(&r);
  // The DC belongs to the list box; without this the CDC destructor would delete it.
  dc.Detach();
}

void CBmpListCtrl::DeleteItem(DELETEITEMSTRUCT* gone) { delete reinterpret_cast<BmpListItem*>(gone->itemData); }

BOOL CBmpListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)); break;
    default: return CListBox::OnChildNotify(message, wParam, lParam, result);
  }
  if (result) *result = TRUE;
  return TRUE;
}
