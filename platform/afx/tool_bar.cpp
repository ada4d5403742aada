/*
 * Drives the toolbar control by messages and keeps no button list of its own: ids, styles, states
 * and pictures are read back from the control when asked for. CreateEx must come first, since the
 * other methods send to its window; SetButtons then fills the bar. CalcFixedLayout measures the
 * control's buttons to size the bar, and on idle OnUpdateCmdUI walks them with a CToolCmdUI that
 * sends enabled and checked states straight to the control.
 */
#include "platform/afx/tool_bar.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, RECT rcBorders, UINT nID) {
  InitCommonControls();
  // The CBRS_ bits stay with the bar and the rest goes to the control; CBRS_TOOLTIPS is the one
  // that is translated, into TBSTYLE_TOOLTIPS.
  m_dwStyle = dwStyle & CBRS_ALL;
  borders_ = rcBorders;
  // The bar places itself; the control must not.
  const DWORD style = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | WS_CHILD | CCS_NOPARENTALIGN | CCS_NORESIZE |
                      CCS_NODIVIDER | ((m_dwStyle & CBRS_TOOLTIPS) ? TBSTYLE_TOOLTIPS : 0);
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, nullptr, style, 0, 0, 100, 30, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)))) {
    return FALSE;
  }
  // Tells the control which TBBUTTON layout the caller uses; it must be sent before any button is
  // added.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  return TRUE;
}

// Replaces the buttons: the first is deleted until none is left. A null or empty list leaves the
// bar empty and counts as success.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  while (GetCount() > 0) SendMessage(TB_DELETEBUTTON, 0);
  if (!lpIDArray || nIDCount <= 0) return TRUE;
  std::vector<TBBUTTON> buttons(static_cast<size_t>(nIDCount));
  int image = 0;
  for (int i = 0; i < nIDCount; ++i) {
    TBBUTTON& button = buttons[static_cast<size_t>(i)];
    button = TBBUTTON{};
    button.idCommand = static_cast<int>(lpIDArray[i]);
    // -1 means no text; the zero from the line above would name the first string in the control's
    // string list.
    button.iString = -1;
    if (lpIDArray[i] == ID_SEPARATOR) {
      button.fsStyle = TBSTYLE_SEP;
    } else {
      button.fsState = TBSTATE_ENABLED;
      // Separators use up no picture: two commands, a separator and a third command get pictures
      // 0, 1, none and 2.
      button.iBitmap = image++;
    }
  }
  return static_cast<BOOL>(SendMessage(TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())));
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  BITMAP info{};
  // GetObjectW fails for a handle that is not a bitmap, so such a handle is refused before it
  // reaches the control.
  if (!hbmImageWell || !::GetObjectW(hbmImageWell, sizeof(info), &info)) return FALSE;
  // With a null instance the second field is taken as a bitmap handle, not a resource id.
  TBADDBITMAP bitmap{nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
  // The reply is the index of the first new picture, or -1 on failure, so 0 is a success.
  return SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&bitmap)) >= 0;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
}

UINT CToolBar::GetItemID(int nIndex) const {
  TBBUTTON button{};
  if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button))) return 0;
  return static_cast<UINT>(button.idCommand);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect))) *lpRect = RECT{};
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  TBBUTTON button{};
  if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button))) return 0;
  // Packs the style into the low word and the state into the high word: a check button (0x02) that
  // is enabled (0x04) gives 0x00040002. SetButtonStyle takes the same form.
  return button.fsStyle | (static_cast<UINT>(button.fsState) << 16);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  TBBUTTONINFOW info{};
  info.cbSize = sizeof(info);
  // TBIF_BYINDEX makes the message's wParam a position; without it nIndex would be taken as a
  // command id.
  info.dwMask = TBIF_BYINDEX | TBIF_STYLE | TBIF_STATE;
  info.fsStyle = static_cast<BYTE>(nStyle & 0xFF);
  info.fsState = static_cast<BYTE>((nStyle >> 16) & 0xFF);
  // A plain style without state bits keeps the button's present state, so it does not become
  // disabled by accident. It also means that a state of zero cannot be set here.
  if (!info.fsState) {
    TBBUTTON button{};
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
    info.fsState = button.fsState;
  }
  SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  TBBUTTON button{};
  SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
  nID = static_cast<UINT>(button.idCommand);
  nStyle = button.fsStyle | (static_cast<UINT>(button.fsState) << 16);
  iImage = button.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  TBBUTTONINFOW info{};
  info.cbSize = sizeof(info);
  // The state is not in the mask, so state bits in nStyle, such as those GetButtonInfo returns,
  // are ignored and the button keeps its own.
  info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE;
  info.idCommand = static_cast<int>(nID);
  info.fsStyle = static_cast<BYTE>(nStyle & 0xFF);
  info.iImage = iImage;
  SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
  TBBUTTONINFOW info{};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
  // The field is not const because the same structure also serves for reading texts; setting only
  // reads from it.
  info.pszText = const_cast<LPWSTR>(lpszText);
  return SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info)) >= 0;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // The buttons side by side (or stacked), with the bar's borders around.
  LONG along = 0, across = 0;
  // Lengths add up while the thickest button sets the other side. Three buttons of 23 by 22 in a
  // horizontal bar without borders give 69 by 22, and with the padding of 4 a size of 73 by 26.
  for (int i = 0; i < GetCount(); ++i) {
    RECT rect{};
    GetItemRect(i, &rect);
    along += bHorz ? rect.right - rect.left : rect.bottom - rect.top;
    across = std::max<LONG>(across, bHorz ? rect.bottom - rect.top : rect.right - rect.left);
  }
  // Without measurable buttons the bar takes the control's button height, which is in the high
  // word, so it does not collapse.
  if (across == 0) across = HIWORD(SendMessage(TB_GETBUTTONSIZE));
  const LONG padAlong = bHorz ? borders_.left + borders_.right + 4 : borders_.top + borders_.bottom + 4;
  const LONG padAcross = bHorz ? borders_.top + borders_.bottom + 4 : borders_.left + borders_.right + 4;
  CSize size = bHorz ? CSize(along + padAlong, across + padAcross) : CSize(across + padAcross, along + padAlong);
  // Stretching replaces only the length; the thickness stays as measured.
  if (bStretch) {
    if (bHorz)
      size.cx = 32767;
    else
      size.cy = 32767;
  }
  return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    TBBUTTON button{};
    SendMessage(TB_GETBUTTON, state.m_nIndex, reinterpret_cast<LPARAM>(&button));
    // Separators carry no command, so no handler is asked about them.
    if (button.fsStyle & TBSTYLE_SEP) continue;
    state.m_nID = static_cast<UINT>(button.idCommand);
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

void CToolCmdUI::Enable(BOOL bOn) {
  CCmdUI::Enable(bOn);
  if (!m_pOther) return;
  // This message takes the command id, not the position, hence m_nID and not m_nIndex.
  m_pOther->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELPARAM(bOn ? TRUE : FALSE, 0));
}

// Both messages are sent each time so that the earlier state is cleared: 1 sends checked and not
// indeterminate, 2 the reverse, and 0 turns both off.
void CToolCmdUI::SetCheck(int nCheck) {
  CCmdUI::SetCheck(nCheck);
  if (!m_pOther) return;
  // 2 shows the button neither up nor down.
  m_pOther->SendMessage(TB_CHECKBUTTON, m_nID, MAKELPARAM(nCheck == 1 ? TRUE : FALSE, 0));
  m_pOther->SendMessage(TB_INDETERMINATE, m_nID, MAKELPARAM(nCheck == 2 ? TRUE : FALSE, 0));
}
