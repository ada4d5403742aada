// Mini frames: pop-up frames with a small caption (the floating panels'),
// framed and moved by the layer itself. MFS_THICKFRAME makes them sizable,
// MFS_MOVEFRAME lets the whole frame move them like the caption. With
// MFS_SYNCACTIVE a mini frame and its owner frame look active together
// while either (or another such mini frame of the owner) is active.
#pragma once

#include "platform/afx/frame_wnd.h"

constexpr DWORD MFS_SYNCACTIVE = 0x00000100;
constexpr DWORD MFS_4THICKFRAME = 0x00000200;
constexpr DWORD MFS_THICKFRAME = 0x00000400;
constexpr DWORD MFS_MOVEFRAME = 0x00000800;
constexpr DWORD MFS_BLOCKSYSMENU = 0x00001000;

// WM_NCACTIVATE's lParam when activation leaves an owner and its
// synchronised mini frames: the owner takes the look it is given.
constexpr LPARAM kFamilyLosesActivation = 0x5D;

// Whether hwnd is an MFS_SYNCACTIVE mini frame owned by owner.
bool IsSyncActiveMiniFrameOf(HWND hwnd, HWND owner);
// Gives the owner's MFS_SYNCACTIVE mini frames its active look.
void ShowSyncActiveMiniFrames(HWND owner, bool active);

class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)

 public:
  BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd = nullptr,
              UINT nID = 0);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0);

 protected:
  LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
  LRESULT OnNcActivateMini(WPARAM wParam, LPARAM lParam);
  LRESULT OnActivateMini(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend bool IsSyncActiveMiniFrameOf(HWND hwnd, HWND owner);
  DWORD miniStyle_ = 0;
};
