// The program's owner-drawn image button: a picture with transparent parts
// (normal, pressed, disabled and hot variants), an optional caption beside
// or below it, one of eight frame styles, hover highlighting, and optional
// toggle or latch (sticky) behaviour. Hover is polled in the application's
// idle time rather than with mouse capture, except inside dialogs, where
// the idle loop does not run and the button captures the mouse instead.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/dlg/afx_controls.h"
#include "platform/gdi/wingdi.h"
#include "shell/controls/bitmaps/resource_bitmap.h"
#include "shell/controls/buttons/button_frames.h"
#include "shell/controls/services/control_services.h"

class CButtonBitmapMasked : public CButton, public IdleHandler {
 public:
  explicit CButtonBitmapMasked(CWnd* notifyWindow = nullptr);
  ~CButtonBitmapMasked() override;

  // Detects a dialog among the parents first, then creates the window.
  virtual BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  virtual void SetCheck(BOOL state);
  virtual BOOL GetCheck() { return checked; }
  virtual void AutoSize();
  virtual void Paint(CDC* dc, RECT rect, BOOL pressed, BOOL disabled);
  virtual void OnHover(int x, int y);
  BOOL OnIdle(LONG count) override;

  // A null normal image clears only the normal image and answers FALSE.
  BOOL SetImages(CorvelURLObject* normal, CorvelURLObject* pressed, CorvelURLObject* disabled, CorvelURLObject* hot);
  // placement 0: caption right of the image, 1: image right of the caption,
  // 2: caption below the image.
  void SetCaption(LPCTSTR text, int placement);
  void SetMargins(int left, int top, int right, int bottom);
  void SetStateValue(int value);
  // 0 to 7; style 1 becomes 6 under an active theme, keeping its own frame.
  void SetButtonStyle(int style);
  void SetStretchImage(BOOL on) { stretchImage = on; }
  void SetToggle(BOOL on) { toggle = on; }
  void SetLatch(BOOL on) { latch = on; }
  void SetNoUncheck(BOOL on) { noUncheck = on; }
  void SetBackgroundColor(COLORREF colour);
  void SetHoverBackgroundColor(COLORREF colour);
  void SetHoverTextColor(COLORREF colour);
  void SetTextColor(COLORREF colour);
  void SetTransparent(BOOL on);
  void SetRoundedSides(int bits);
  // Turns capture hover on when window or one of its parents is a dialog.
  void DetectDialogParent(CWnd* window);
  // 0 disabled, 1 normal, 2 hot and down, 3 hot, 4 down, 6 disabled and down.
  int StateIndex(BOOL pressed, BOOL disabled) const;
  // Whether a left button is down on any masked button of the process.
  static bool AnyButtonHeld();

  IdleRegistration idleRegistration = 0;
  COLORREF backgroundColor;
  COLORREF textColor = 0;
  COLORREF hoverBackgroundColor = 0;
  COLORREF hoverTextColor = 0;
  BOOL checked = 0;
  BOOL hovering = 0;
  BOOL toggle = 0;
  BOOL noUncheck = 0;
  BOOL latch = 0;
  BOOL doubleClickPending = 0;
  BOOL stretchImage = 0;
  CResourceBitmap normalImage;
  CResourceBitmap disabledImage;
  CResourceBitmap pressedImage;
  CResourceBitmap hotImage;
  int style = 1;
  int roundedSides = 0;  // bit 1 left, bit 2 right (style 7)
  int backgroundMode = 0;
  int frameWidth = 1;
  int frameHeight = 1;
  int pressedOffsetX = 1;
  int pressedOffsetY = 1;
  CWnd* notifyWindow;
  BOOL textColorSet = 0;
  BOOL backgroundColorSet = 0;
  BOOL hoverBackgroundSet = 0;
  BOOL hoverTextSet = 0;
  CString caption;
  int captionPlacement = 0;
  int gapX = 3;
  int gapY = 3;
  int marginLeft = 0;
  int marginTop = 0;
  int marginRight = 0;
  int marginBottom = 0;
  BOOL noAutoSize = 0;
  BOOL pressedInside = 0;
  BOOL transparent = 0;
  BOOL captureHover = 0;

 protected:
  // Derived drop-down menu buttons answer true.
  virtual bool IsMenuButton() const { return false; }
  // Invalidates the button (and, when transparent, the parent under it).
  void Repaint();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  LRESULT OnDoubleClick(WPARAM wParam, LPARAM lParam);
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
  LRESULT OnEnable(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void ForwardToNotify(UINT message, UINT flags, POINT point);
  void StopHover();
  void DrawFrame(CDC* dc, RECT& rect, const ButtonColors& colors, BOOL down, BOOL disabled);
  void FillStyle7Face(CDC* dc, const RECT& rect, COLORREF face, BOOL down);
  SIZE MeasureCaption(CDC* dc, int wrapWidth) const;
  // The caption's size on one line, measured again only when the caption
  // or its font has changed: toolbars size their buttons many times over.
  SIZE CaptionSize();
  void DrawCaption(CDC* dc, RECT rect, BOOL disabled);

  CString measuredCaption;
  bool measuredWithFont = false;
  LOGFONTW measuredFont{};
  SIZE measuredSize{-1, -1};
};
