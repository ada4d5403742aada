// A flat button that shows the current entry of a list followed by a small
// downward triangle and drops the list as a pop-up menu, placed so that the
// current entry lies over the button; the chosen item's command goes to the
// panel frame the button sits in. The insert bar picks its category with it.
#pragma once

#include "platform/afx/menu.h"
#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"

constexpr int kPopupTrackHeight = 18;
constexpr int kPopupTrackMinimumWidth = 94;
// The extra command a Ctrl+click offers once.
constexpr UINT kPopupTrackControlCommand = 32052;

class CPopupTrack : public CWnd {
 public:
  CPopupTrack();
  ~CPopupTrack() override;

  // Enabled items whose text is the current text (in any case) become
  // current; true then.
  BOOL AddItem(CString text, UINT id, BOOL enabled);
  BOOL AddSeparator();
  void RemoveAllItems();
  // The first item of exactly that text becomes current; nothing without one.
  void SelectByText(CString text);
  // The first item of that command becomes current; the current text.
  CString SelectById(UINT id);
  SIZE GetIdealSize();
  static SIZE GetIdealSizeOf(CPopupTrack* track);

  // The triangle's box for the current state, in client coordinates.
  RECT ArrowBox();

  CMenu menu;
  int currentIndex = 0;
  BOOL centreArrow = 0;
  BOOL smallArrow = 1;
  CString currentText;
  BOOL isHot = 0;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnPaint() override;

  DECLARE_MESSAGE_MAP()

 private:
  void MakeCurrent(int position);
  void DrawArrow(CDC* dc);
  CString ItemText(int position) const;
};
