/*
 * Keeps a list of panes and mirrors it to the status bar control. Setters change the list first,
 * then send either one pane's text through ShowText or the whole division through UpdateParts;
 * apart from GetItemRect, the getters read the list and not the control. On idle OnUpdateCmdUI
 * walks the panes with a CStatusCmdUI, whose overrides come back through SetPaneStyle and
 * SetPaneText.
 */
#include "platform/afx/status_bar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr int kPaneGap = 2;
constexpr int kBarHeight = 22;

// How wide a text shows in the bar's font.
int TextWidth(HWND hwnd, const CString& text) {
  HDC dc = ::GetDC(hwnd);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
  ::ReleaseDC(hwnd, dc);
  return size.cx;
}

}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  InitCommonControls();
  // The CBRS_ bits belong to the bar class and are taken out of the window style, where the
  // control would read them as styles of its own. The CCS_ flags keep the control from placing and
  // sizing itself, which is left to the bar layout.
  m_dwStyle = dwStyle & CBRS_ALL;
  const DWORD style = (dwStyle & ~CBRS_ALL) | WS_CHILD | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
  return CWnd::CreateEx(0, STATUSCLASSNAMEW, nullptr, style, 0, 0, 100, kBarHeight,
                        pParentWnd ? pParentWnd->m_hWnd : nullptr, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  // The new list replaces the old one. An id without a string gets an empty text, and separators
  // start with width 0 until SetPaneInfo gives them one.
  panes_.clear();
  for (int i = 0; lpIDArray && i < nIDCount; ++i) {
    Pane pane;
    pane.id = lpIDArray[i];
    if (pane.id != ID_SEPARATOR) {
      if (!pane.text.LoadString(pane.id)) pane.text.Empty();
      pane.width = TextWidth(m_hWnd, pane.text);
    }
    panes_.push_back(pane);
  }
  // Only a separator in first place stretches by default.
  if (!panes_.empty() && panes_[0].id == ID_SEPARATOR) panes_[0].style |= SBPS_STRETCH | SBPS_NOBORDERS;
  UpdateParts();
  return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (panes_[static_cast<size_t>(i)].id == nIDFind) return i;
  }
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? panes_[static_cast<size_t>(nIndex)].id : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect))) *lpRect = RECT{};
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  // A bad index leaves the three outputs as the caller set them.
  if (nIndex < 0 || nIndex >= GetCount()) return;
  const Pane& pane = panes_[static_cast<size_t>(nIndex)];
  nID = pane.id;
  nStyle = pane.style;
  cxWidth = pane.width;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  Pane& pane = panes_[static_cast<size_t>(nIndex)];
  pane.id = nID;
  pane.style = nStyle;
  pane.width = cxWidth;
  UpdateParts();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? panes_[static_cast<size_t>(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  // Idle updates come through here again and again, so an unchanged style must not cause a redraw.
  // A changed SBPS_STRETCH moves the edges at the next UpdateParts, since ShowText sends no
  // widths.
  if (nIndex < 0 || nIndex >= GetCount() || panes_[static_cast<size_t>(nIndex)].style == nStyle) return;
  panes_[static_cast<size_t>(nIndex)].style = nStyle;
  ShowText(nIndex);
}

CString CStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? panes_[static_cast<size_t>(nIndex)].text : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  Pane& pane = panes_[static_cast<size_t>(nIndex)];
  // A null text counts as empty. With bUpdate false the text is stored and reaches the control
  // with the next ShowText for this pane.
  const CString text = lpszNewText ? lpszNewText : u"";
  if (pane.text == text) return TRUE;
  pane.text = text;
  if (bUpdate) ShowText(nIndex);
  return TRUE;
}

void CStatusBar::ShowText(int index) {
  const Pane& pane = panes_[static_cast<size_t>(index)];
  // Only these flags are known to the control; SBPS_DISABLED and SBPS_STRETCH are meant for this
  // class and must not get into the message.
  const UINT flags = pane.style & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
  // A disabled pane shows no text.
  LPCTSTR text = (pane.style & SBPS_DISABLED) ? u"" : static_cast<LPCTSTR>(pane.text);
  // The low byte is the part and the flags sit above it: pane 2 with SBT_POPOUT (0x0200) is sent
  // as 0x0202.
  SendMessage(SB_SETTEXTW, static_cast<WPARAM>(index) | flags, reinterpret_cast<LPARAM>(text));
}

void CStatusBar::UpdateParts() {
  if (panes_.empty() || !m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  // Fixed panes keep their widths from the right; the stretching pane takes
  // what is left.
  int fixed = 0;
  for (const Pane& pane : panes_) {
    // A pane of width 40 takes 40 + 4 + 2 = 46. The second loop must use the same sum, or the
    // stretching pane gets the wrong remainder.
    if (!(pane.style & SBPS_STRETCH)) fixed += pane.width + 2 * kPaneGap + kPaneGap;
  }
  // In a bar too narrow for the fixed panes the stretching pane shrinks to 0 instead of going
  // negative.
  const int stretch = std::max(0, static_cast<int>(client.right) - fixed);
  std::vector<int> edges;
  int right = 0;
  for (const Pane& pane : panes_) {
    right += (pane.style & SBPS_STRETCH) ? stretch : pane.width + 2 * kPaneGap + kPaneGap;
    edges.push_back(right);
  }
  // -1 lets the last part run to the right end of the bar. With a client width of 300, a
  // stretching pane and widths 40 and 30, the fixed sum is 46 + 36 = 82 and the edges are 218, 264
  // and -1.
  edges.back() = -1;
  SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  for (int i = 0; i < GetCount(); ++i) ShowText(i);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  // The edges are absolute positions, so a new width needs a new division.
  UpdateParts();
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
  size.cy = kBarHeight;
  return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CStatusCmdUI state;
  // CStatusCmdUI casts m_pOther back to CStatusBar, so it must be set to this bar before DoUpdate
  // runs.
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = panes_[state.m_nIndex].id;
    // A pane without a command keeps what the program put there.
    if (state.m_nID == ID_SEPARATOR) continue;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

void CStatusCmdUI::Enable(BOOL bOn) {
  CCmdUI::Enable(bOn);
  auto* bar = static_cast<CStatusBar*>(m_pOther);
  if (!bar) return;
  // Reads the style back and changes one bit, so borders, stretching and the like survive.
  const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
  bar->SetPaneStyle(static_cast<int>(m_nIndex), bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
}

void CStatusCmdUI::SetCheck(int nCheck) {
  CCmdUI::SetCheck(nCheck);
  auto* bar = static_cast<CStatusBar*>(m_pOther);
  if (!bar) return;
  const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
  // A pane has no check mark, so a check shows as a popped-out border; 1 and 2 look the same.
  bar->SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
}

void CStatusCmdUI::SetText(LPCTSTR lpszText) {
  CCmdUI::SetText(lpszText);
  if (auto* bar = static_cast<CStatusBar*>(m_pOther)) bar->SetPaneText(static_cast<int>(m_nIndex), lpszText);
}
