// The windows that show a panel group being dragged: the drag phantom
// follows the mouse through the system's own move loop (a half-transparent
// picture of the panel where windows may be translucent, else an invisible
// window with an inverted outline on the screen), and a drop phantom marks
// where the group would dock. Neither takes the mouse.
#pragma once

#include "platform/afx/wnd.h"

class CDragPhantom : public CWnd {
 public:
  using MovingCallback = void (*)(const RECT& windowRect, void* userData);

  BOOL Create(DWORD extraStyles, const RECT& rect, CWnd* source, CWnd* lower);
  // Runs the move loop from the screen point until the mouse is released.
  void TrackMove(int x, int y);
  // False when the drag ended where it began.
  bool GetDropPoint(POINT* point) const;
  void SetMovingCallback(MovingCallback callback, void* userData) { callback_ = callback, userData_ = userData; }

  bool IsTranslucent() const { return translucent_; }
  bool IsOutlineShown() const { return outlineShown_; }
  const RECT& GetCurrentRect() const { return current_; }

 protected:
  void OnPaint() override;
  LRESULT OnHitTest(WPARAM, LPARAM) { return HTTRANSPARENT; }
  LRESULT OnMoving(WPARAM edge, LPARAM rect);
  LRESULT OnExitSizeMove(WPARAM, LPARAM);
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()

 private:
  // Drawing by inversion twice restores the screen, so one call draws and
  // the next removes.
  void ToggleOutline();
  void RemoveOutline();

  bool translucent_ = false;
  CWnd* source_ = nullptr;
  CWnd* lower_ = nullptr;
  MovingCallback callback_ = nullptr;
  void* userData_ = nullptr;
  RECT initial_{0, 0, 0, 0};
  POINT dropPoint_{-100, -100};
  RECT current_{0, 0, 0, 0};
  bool outlineShown_ = false;
};

// The process-wide drag phantom, made on first use; the shell destroys it
// when it shuts down, while the windows still exist.
CDragPhantom* GetDragPhantom();
void DestroyDragPhantom();

class CDropPhantom : public CWnd {
 public:
  // A hollow phantom is only a frame of the sizing-frame width.
  BOOL Create(const RECT& rect, CWnd* insertAfter, bool solid);
  // Draws at once, without waiting for a paint.
  void Redraw();
  bool IsSolid() const { return solid_; }

 protected:
  void OnPaint() override;
  LRESULT OnHitTest(WPARAM, LPARAM) { return HTTRANSPARENT; }
  DECLARE_MESSAGE_MAP()

 private:
  void Draw(CDC* dc);

  bool solid_ = false;
};

// An inverted frame of the given pen width around rect, drawn by XOR with
// the colour; drawing it twice restores what was there.
void DrawInvertedFrame(CDC* dc, const RECT& rect, int width, COLORREF colour);
