// CToolBar: a control bar over the toolbar control. Its buttons are the
// commands of an id list (ID_SEPARATOR for gaps), pictured from one bitmap
// strip or an image list; on idle each button is enabled and checked through
// CCmdUI against the frame's command route.
#pragma once

#include "platform/afx/control_bar.h"
#include "platform/commctrl/toolbar_control.h"

constexpr UINT ID_SEPARATOR = 0;

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, RECT rcBorders = RECT{0, 0, 0, 0},
                UINT nID = AFX_IDW_TOOLBAR);
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR) {
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, RECT{0, 0, 0, 0}, nID);
  }

  // The buttons, left to right; pictures are taken in order from the strip.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  // The strip of button pictures, each the image size wide.
  BOOL SetBitmap(HBITMAP hbmImageWell);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  int GetCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
  int CommandToIndex(UINT nIDFind) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, nIDFind)); }
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  BOOL SetButtonText(int nIndex, LPCTSTR lpszText);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

 private:
  RECT borders_{};
};

// The CCmdUI of one toolbar button.
class CToolCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn = TRUE) override;
  void SetCheck(int nCheck = 1) override;
  void SetText(LPCTSTR) override {}
};
