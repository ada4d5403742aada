// The non-client area of windows the layer draws itself (children and
// pop-ups; the desktop frames top-level windows): borders, edges, a caption
// and the window's scroll bars. WM_NCCALCSIZE decides the client area
// (DefWindowProc takes the style's thicknesses), WM_NCHITTEST names the part
// under a point, WM_NCPAINT lets the window paint the area (DefWindowProc
// has it drawn), WM_NCACTIVATE tells a captioned window to show itself
// active or not.
#pragma once

#include "platform/win/paint/window_styles.h"

constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;

// Hit-test codes.
constexpr int HTERROR = -2;
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  void* lppos;
};

// System metrics, at 96 dpi with the classic sizes.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
// Always 0: the toolkit reports the primary button as the left one.
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CMOUSEBUTTONS = 43;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_MOUSEWHEELPRESENT = 75;
// The rectangle of all monitors together.
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
int GetSystemMetrics(int nIndex);

// Grows a client rectangle to the window rectangle of that style (without
// scroll bars, as the system does).
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);

namespace pl {

// Asks the window for its client area again (WM_NCCALCSIZE); when it
// changed, the surface, the children's places and the drawing follow.
void RecalcNonClient(HWND hwnd);
// DefWindowProc's part.
LRESULT DefNonClientMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The part of the window under a point in window coordinates, by the
// default rules.
int DefaultHitTest(HWND hwnd, POINT windowPoint);
// Whether the caption shows the window active (the last WM_NCACTIVATE that
// DefWindowProc handled).
bool ShowsActive(HWND hwnd);
// The menu layer's answer to how tall a window's menu bar is (0 without
// one); the default client area leaves that much room under the caption.
using MenuBarHeightProvider = int (*)(HWND hwnd);
void SetMenuBarHeightProvider(MenuBarHeightProvider provider);

}  // namespace pl
