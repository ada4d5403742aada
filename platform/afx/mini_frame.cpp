#include "platform/afx/mini_frame.h"

#include <vector>

#include "platform/win/input/activation.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMini)
ON_MESSAGE(WM_ACTIVATE, OnActivateMini)
END_MESSAGE_MAP()

namespace {

// The owner's look, passed on: the mini frame takes it as it is.
constexpr LPARAM kOwnersLook = 0x5C;

HWND OwnerOf(HWND hwnd) { return hwnd ? GetWindow(hwnd, GW_OWNER) : nullptr; }

// The owner or one of its synchronised mini frames.
bool InFamily(HWND hwnd, HWND owner) {
  return hwnd && owner && (hwnd == owner || IsSyncActiveMiniFrameOf(hwnd, owner));
}

}  // namespace

bool IsSyncActiveMiniFrameOf(HWND hwnd, HWND owner) {
  const auto* mini = dynamic_cast<CMiniFrameWnd*>(CWnd::FromHandlePermanent(hwnd));
  return mini && owner && (mini->miniStyle_ & MFS_SYNCACTIVE) && OwnerOf(hwnd) == owner;
}

void ShowSyncActiveMiniFrames(HWND owner, bool active) {
  // Owned pop-ups are kept among the owner's direct children; taken first,
  // as a mini frame may change the list while it answers.
  std::vector<HWND> minis;
  for (HWND child = GetWindow(owner, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) minis.push_back(child);
  for (HWND hwnd : minis) {
    if (IsSyncActiveMiniFrameOf(hwnd, owner)) SendMessageW(hwnd, WM_NCACTIVATE, active, kOwnersLook);
  }
}

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID) {
  return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID) {
  miniStyle_ = dwStyle & (MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU);
  DWORD style = dwStyle & ~miniStyle_ & ~WS_CHILD;
  style |= WS_POPUP;
  if (miniStyle_ & (MFS_THICKFRAME | MFS_4THICKFRAME)) style |= WS_THICKFRAME;
  if (miniStyle_ & MFS_BLOCKSYSMENU) style &= ~WS_SYSMENU;
  m_strTitle = lpWindowName ? lpWindowName : u"";
  return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, style, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr);
}

LRESULT CMiniFrameWnd::OnNcHitTest(WPARAM wParam, LPARAM lParam) {
  const LRESULT hit = DefWindowProc(WM_NCHITTEST, wParam, lParam);
  if (miniStyle_ & MFS_MOVEFRAME) {
    if ((hit >= HTLEFT && hit <= HTBOTTOMRIGHT) || hit == HTBORDER) return HTCAPTION;
  }
  // Without the diagonal corners, a corner sizes along its longer side.
  if (miniStyle_ & MFS_4THICKFRAME) {
    if (hit == HTTOPLEFT || hit == HTTOPRIGHT) return HTTOP;
    if (hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) return HTBOTTOM;
  }
  return hit;
}

LRESULT CMiniFrameWnd::OnNcActivateMini(WPARAM wParam, LPARAM lParam) {
  if (!(miniStyle_ & MFS_SYNCACTIVE)) return CFrameWnd::OnNcActivate(wParam, lParam);
  // Its own deactivation within the family keeps the look; OnActivate
  // corrects it when the activation leaves the family.
  const bool active =
      lParam == kOwnersLook ? wParam != FALSE : wParam || InFamily(::GetActiveWindow(), OwnerOf(m_hWnd));
  return DefWindowProc(WM_NCACTIVATE, active, 0);
}

LRESULT CMiniFrameWnd::OnActivateMini(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_ACTIVATE, wParam, lParam);
  const HWND owner = OwnerOf(m_hWnd);
  if (!(miniStyle_ & MFS_SYNCACTIVE) || !owner) return result;
  if (LOWORD(wParam) != WA_INACTIVE) {
    // The owner asks itself again: it looks active while this is.
    ::SendMessageW(owner, WM_NCACTIVATE, FALSE, 0);
  } else if (!InFamily(reinterpret_cast<HWND>(lParam), owner)) {
    ::SendMessageW(owner, WM_NCACTIVATE, FALSE, kFamilyLosesActivation);
  }
  return result;
}
