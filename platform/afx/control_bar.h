// Control bars: windows that line the inside of a frame (toolbars, status
// bars, dock bars). A frame's RecalcLayout asks each bar, through
// RepositionBars, to take its strip of the client area (WM_SIZEPARENT);
// the rest goes to the pane. On idle each bar updates its elements through
// CCmdUI against its frame's command route (WM_IDLEUPDATECMDUI).
//
// Docking: a frame that allows it has one dock bar per side, told apart by
// their child ids (top 59419, left 59420, right 59421, bottom 59422); a bar
// docked there lies in one of the dock bar's rows. A floating bar lies in
// the float dock bar of a small frame of its own, and remembers the dock
// bar, row and place it came from, so that it docks again at the same place.
#pragma once

#include <vector>

#include "platform/afx/mini_frame.h"
#include "platform/win/windows/window_pos.h"

constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
constexpr DWORD CBRS_NOALIGN = 0x00000000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;

// What WM_SIZEPARENT carries: the rectangle still free, and the deferred
// moves (null when the layout is only asked for).
struct AFX_SIZEPARENTPARAMS {
  HDWP hDWP;
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};

struct CSize : SIZE {
  CSize() : SIZE{0, 0} {}
  CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
};

class CDockBar;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  CControlBar() = default;
  ~CControlBar() override;

  // The bar's own size when laid out along a side (bHorz: top or bottom).
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  // Updates the bar's elements against the target's command route.
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  // The sides (CBRS_ALIGN_) the bar may dock on.
  void EnableDocking(DWORD dwDockStyle);
  BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
  BOOL IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }
  // The frame the bar docks in (null until it is docked or floated).
  CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
  virtual BOOL IsDockBar() const { return FALSE; }

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  CFrameWnd* m_pDockSite = nullptr;
  CDockBar* m_pDockBar = nullptr;
  // Where the bar was last docked: the dock bar's id, the row and the place
  // in it.
  UINT m_nMRUDockID = 0;
  int m_nMRURow = -1;
  int m_nMRUIndex = -1;
  BOOL m_bMRUOwnRow = FALSE;  // it was alone in its row
  BOOL m_bAutoDelete = FALSE;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  virtual LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  // The frame whose command route updates the bar.
  CFrameWnd* UpdateTarget() const;

  DECLARE_MESSAGE_MAP()
};

// A dock bar: the rows of bars docked on one side of a frame (or in a
// floating frame).
class CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)

 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
  BOOL IsDockBar() const override { return TRUE; }

  // Puts the bar in a row (a new row at the end when row is -1 or past the
  // last) at a place in it; with ownRow, in a new row made at that row.
  void InsertBar(CControlBar* pBar, int row, int index, bool ownRow);
  // Takes the bar out, noting its row and place in the bar.
  void RemoveBar(CControlBar* pBar);
  int BarCount() const;
  // Where a bar lies: its row and place; false when it is not here.
  bool Find(const CControlBar* pBar, int& row, int& index) const;
  BOOL IsHorizontal() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || GetDlgCtrlID() == AFX_IDW_DOCKBAR_FLOAT; }
  // Places the bars in the dock bar's own client area.
  void LayoutBars();

 protected:
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy) override;

  std::vector<std::vector<CControlBar*>> rows_;

  DECLARE_MESSAGE_MAP()
};

// The small frame of a floating bar.
class CMiniDockFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)

 public:
  BOOL CreateFloating(CFrameWnd* pDockSite, POINT at);
  // Sizes the frame around its bar.
  void FitToBar();
  CDockBar m_wndDockBar;

 protected:
  void RecalcLayout(BOOL bNotify = TRUE) override;
};
