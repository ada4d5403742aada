// An owner-drawn list box whose every entry shows a small bitmap resource,
// drawn with one colour transparent, followed by its text. The control must
// have an owner-draw style without LBS_HASSTRINGS: each entry's record is
// its item data, owned by the list box.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/dlg/afx_controls.h"
#include "platform/gdi/afxgdi.h"

constexpr int kBmpListTextGap = 5;
constexpr int kBmpListDefaultHeight = 26;

struct BmpListItem {
  CString text;
  int bitmapId = 0;
  CBitmap bitmap;
  int width = 0;
  int height = 0;
  COLORREF transparentColor = 0;
};

class CBmpListCtrl : public CListBox {
 public:
  CBmpListCtrl() = default;
  ~CBmpListCtrl() override = default;

  // The new index, or LB_ERR (no record is kept then).
  int AddItem(LPCTSTR text, int bitmapId, COLORREF transparentColor);
  // The first entry from start on with exactly that text; -1 for none.
  virtual int FindItem(int start, LPCTSTR text);
  // The index must be valid.
  virtual void GetItemText(int index, CString& out);

  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
  virtual void DeleteItem(DELETEITEMSTRUCT* item);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Draws bitmap at (x, y) on dc without its pixels of colour key.
void DrawTransparentBitmap(CDC* dc, CBitmap* bitmap, int x, int y, COLORREF key);
