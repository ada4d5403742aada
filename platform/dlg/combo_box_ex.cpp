/*
 * Creates the extended combo box's window, registering the standard control classes first so that
 * its window class exists.
 */
#include "platform/dlg/combo_box_ex.h"

IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  pl::RegisterStandardControls();
  return CWnd::Create(WC_COMBOBOXEXW, nullptr, dwStyle, rect, pParentWnd, nID);
}
