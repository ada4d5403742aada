// A small image button from which the user drags an arrow onto another
// window to pick a link target there: while the button is held, the window
// under the cursor is asked for the address at that point, the button shows
// the answer as its link text and tells its owner. Targets that scroll can
// have the drag scroll them.
#pragma once

#include "platform/base/strings/cstring.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

struct LinkButtonHitTest;

class CLinkButton : public CButtonBitmapMasked {
 public:
  // Numbered texts and the resource cursor the button shows.
  static constexpr UINT kNoTargetText = 4201;
  static constexpr UINT kRefusedText = 14202;
  static constexpr UINT kDragCursor = 9951;
  static constexpr UINT_PTR kDragTimer = 1;
  static constexpr UINT kHitTestPeriod = 1000;
  static constexpr UINT kAutoScrollPeriod = 90;

  explicit CLinkButton(CWnd* owner = nullptr);
  ~CLinkButton() override;

  // A changed text, or force, sends the owner WM_COMMAND with the button's
  // id (synchronously) and answers TRUE.
  BOOL SetLinkText(const CString& text, BOOL force);
  // The one link button being dragged, or null.
  static CLinkButton* Dragging();

  CString savedLinkText;
  CString linkText;
  int dragState = 0;  // 0 idle, 1 pressed, 2 moving held, 3 released after a drag
  CWnd* ownerWindow;
  HWND targetWindow = nullptr;
  int isDragging = 0;
  HCURSOR savedCursor = nullptr;
  POINT lastPoint{0, 0};
  POINT scrollOffset{0, 0};
  UINT_PTR timerId = 0;
  int isAutoScrolling = 0;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;

  DECLARE_MESSAGE_MAP()

 private:
  static void CALLBACK DragTimerProc(HWND, UINT, UINT_PTR, DWORD);
  void OnDragTimer();
  CWnd* Owner() const;
  void ShowPushed(BOOL pushed);
  void FillRecord(LinkButtonHitTest& record, POINT screen, int dragging) const;
  // Asks the window under the point and its ancestors; answers the first
  // non-zero answer (0 when none).
  int HitTest(POINT screen, int dragging, CString& url);
  // The hit test, the text it gives and the band moved to the point.
  void PointAt(POINT screen, bool eraseBand);
  void DrawBand(POINT end);
  void EndDrag();
};
