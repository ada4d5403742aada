/*
 * Draws the entries of a folder list and makes bitmaps for image lists. InsertEntry packs picture
 * number and level into the single item data value of an entry, and DrawItem gets them back
 * through GetEntryIndent and GetEntryPicture when the entry is painted. The item data is therefore
 * taken: code that sets it for another purpose changes both picture and indent.
 */
#include "shell/controls/choosers/look_in_box.h"

#include <algorithm>

#include "foundation/drawing/dc32.h"
#include "images/store/url_object_store.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/messages/control_messages.h"

namespace {

// Each level of the path steps this far to the right in the list.
constexpr int kLookInIndentStep = 10;
constexpr int kLookInPictureWidth = 15;
constexpr int kLookInPictureHeight = 14;
constexpr int kLookInGap = 4;
constexpr DWORD_PTR kLookInNoPicture = 0xFFFF;

// The low 16 bits hold the picture and the bits above them the indent: picture 3 at level 2
// becomes 0x20003. A negative picture is stored as 0xFFFF and read back as -1; a negative indent
// becomes 0.
DWORD_PTR PackLookInEntry(int picture, int indent) {
  const DWORD_PTR shown = picture < 0 ? kLookInNoPicture : static_cast<DWORD_PTR>(picture) & 0xFFFF;
  return (static_cast<DWORD_PTR>(indent < 0 ? 0 : indent) << 16) | shown;
}

}  // namespace

// The new bitmap passes to the caller, who has to delete it. The store's picture is released here
// even when no bitmap could be created.
HBITMAP DrawResourceCell(int number, int cx, int cy) {
  CorvelURLObjectStore* store = GetURLObjectStore();
  CorvelURLObject* picture = store ? store->GetResourceImage(number, kLookInPictureKey) : nullptr;
  if (!picture) return nullptr;
  SIZE size{0, 0};
  picture->GetSize(&size);
  const HBITMAP cell = ::CreateCompatibleBitmap(::GetScreenDC(), cx, cy);
  if (cell) {
    CDC32 dc;
    dc.Attach(::CreateCompatibleDC(nullptr));
    const HGDIOBJ old = ::SelectObject(dc.m_hDC, cell);
    const RECT whole{0, 0, cx, cy};
    const HBRUSH key = ::CreateSolidBrush(kLookInPictureKey);
    ::FillRect(dc.m_hDC, &whole, key);
    ::DeleteObject(key);
    // Nothing is scaled: a 20 x 10 picture in a 16 x 16 cell covers 16 x 10, and the rest keeps
    // the key colour.
    const RECT shown{0, 0, std::min<int>(size.cx, cx), std::min<int>(size.cy, cy)};
    picture->Draw(&dc, shown, RECT{0, 0, shown.right, shown.bottom}, FALSE);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteDC(dc.Detach());
  }
  picture->Release();
  return cell;
}

int LookInBox::InsertEntry(int index, const CString& text, int picture, int indent) {
  const int at = InsertString(index, text.GetString());
  if (at >= 0) SetItemData(at, PackLookInEntry(picture, indent));
  return at;
}

int LookInBox::GetEntryIndent(int index) const { return static_cast<int>(GetItemData(index) >> 16); }

int LookInBox::GetEntryPicture(int index) const {
  const DWORD_PTR picture = GetItemData(index) & 0xFFFF;
  return picture == kLookInNoPicture ? -1 : static_cast<int>(picture);
}

void LookInBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
  if (item->itemHeight < static_cast<UINT>(kLookInPictureHeight + 2)) item->itemHeight = kLookInPictureHeight + 2;
}

void LookInBox::DrawItem(LPDRAWITEMSTRUCT item) {
  const HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const HBRUSH background = ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  ::FillRect(dc, &item->rcItem, background);
  const int index = static_cast<int>(item->itemID);
  // An empty combo box can ask for item -1; its background is painted by now, and there is no
  // entry to read.
  if (index < 0 || index >= GetCount()) return;
  // The selection field shows the current folder without its staircase.
  const int indent = (item->itemState & ODS_COMBOBOXEDIT) ? 0 : GetEntryIndent(index);
  int x = item->rcItem.left + 2 + indent * kLookInIndentStep;
  const int picture = GetEntryPicture(index);
  if (pictures_ && pictures_->m_hImageList && picture >= 0) {
    const int y = (item->rcItem.top + item->rcItem.bottom - kLookInPictureHeight) / 2;
    pictures_->Draw(dc, picture, POINT{x, y}, ILD_TRANSPARENT);
  }
  // Added with or without a picture, so texts of one level line up. With the left edge at 0, level
  // 2 puts the picture at 22 and the text at 41.
  x += kLookInPictureWidth + kLookInGap;
  CString text;
  GetLBText(index, text);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT textRect{x, item->rcItem.top, item->rcItem.right, item->rcItem.bottom};
  ::DrawTextW(dc, text.GetString(), text.GetLength(), &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::SetTextColor(dc, oldColour);
  ::SetBkMode(dc, oldMode);
}
