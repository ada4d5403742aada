// CFloaterTab: one tab of a panel container, an owner-drawn button that
// carries a panel id and label, reports clicks to its container, tracks
// the mouse for a hover look and measures its full and compact widths.
// Dragging a tab away only explains how panels are regrouped.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/dlg/afx_controls.h"
#include "platform/gdi/afxgdi.h"

class CFloaterFrame;

class CFloaterTab : public CButton {
  DECLARE_DYNAMIC(CFloaterTab)

 public:
  CFloaterTab(int panelId, const CString& label);

  BOOL CreateTab(CWnd* parent, const RECT& rect, bool visible);
  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }
  SIZE GetPreferredSize(bool compact);
  SIZE GetFullSize() { return GetPreferredSize(false); }
  SIZE GetCompactSize() { return GetPreferredSize(true); }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  int GetPanelId() const { return panelId_; }
  const CString& GetLabel() const { return label_; }
  const CString& GetWindowLabel() const { return windowLabel_; }
  void SetWindowLabel(const CString& text) { windowLabel_ = text; }
  // The label, else the window label.
  CString GetShownText() const { return label_.IsEmpty() ? windowLabel_ : label_; }
  void SetSeparator(bool on) { separator_ = on ? 1 : 0; }
  bool HasSeparator() const { return separator_ != 0; }
  bool IsHover() const { return hover_ != 0; }
  bool IsDragging() const { return dragging_; }
  void SetDraggable(bool on) { draggable_ = on; }
  CFloaterFrame* GetPanel() const { return panel_; }
  void SetPanel(CFloaterFrame* panel) { panel_ = panel; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  LRESULT OnPrintClient(WPARAM dc, LPARAM flags);
  DECLARE_MESSAGE_MAP()

 private:
  void ReleaseHover();
  bool InHeaderOfContainer() const;

  bool selected_ = false;
  bool dragging_ = false;
  int pressX_ = -1;
  int pressY_ = -1;
  CFont normalFont_;
  CFont underlinedFont_;
  BYTE hover_ = 0;
  BYTE separator_ = 0;
  CString windowLabel_;
  int panelId_;
  CString label_;
  bool draggable_ = true;
  CFloaterFrame* panel_ = nullptr;
};

// The look of a tab; draws exactly these values.
void DrawPanelTab(CDC* dc, const RECT& rect, const CString& text, bool selected, bool hover, bool separator,
                  bool headerTab, CFont* normalFont, CFont* underlinedFont);
