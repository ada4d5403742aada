// The extended combo box: a drop-down list whose items show a picture of an
// image list beside their text. It takes the combo box's messages for its
// selection, texts and item data, and its own for the image list and for
// items with pictures.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/control_styles.h"
#include "platform/image/image_list.h"

#define WC_COMBOBOXEXW u"ComboBoxEx32"

constexpr UINT CBEM_SETIMAGELIST = WM_USER + 2;
constexpr UINT CBEM_GETIMAGELIST = WM_USER + 3;
constexpr UINT CBEM_INSERTITEMW = WM_USER + 11;
constexpr UINT CBEM_GETITEMW = WM_USER + 13;
constexpr UINT CBEM_DELETEITEM = CB_DELETESTRING;

// Which members of an item are given or asked for. The picture's indent
// and overlay are not kept.
constexpr UINT CBEIF_TEXT = 0x01;
constexpr UINT CBEIF_IMAGE = 0x02;
constexpr UINT CBEIF_SELECTEDIMAGE = 0x04;
constexpr UINT CBEIF_LPARAM = 0x20;

struct COMBOBOXEXITEMW {
  UINT mask;
  INT_PTR iItem;  // -1: at the end (insertion), the selected item (query)
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;  // shown while the item is highlighted in the list
  int iOverlay;
  int iIndent;
  LPARAM lParam;  // the item's data
};
using COMBOBOXEXITEM = COMBOBOXEXITEMW;

class CComboBoxEx : public CComboBox {
  DECLARE_DYNAMIC(CComboBoxEx)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The item's place, or -1.
  int InsertItem(const COMBOBOXEXITEM* pCBItem) {
    return static_cast<int>(SendMessage(CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(pCBItem)));
  }
  int DeleteItem(int iIndex) { return static_cast<int>(SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(iIndex))); }
  BOOL GetItem(COMBOBOXEXITEM* pCBItem) {
    return static_cast<BOOL>(SendMessage(CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(pCBItem)));
  }
  // The list stays the caller's; the list it replaces is answered.
  HIMAGELIST SetImageList(CImageList* pImageList) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr)));
  }
  HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(SendMessage(CBEM_GETIMAGELIST)); }
};
