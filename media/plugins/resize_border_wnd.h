// A thin window along one edge of a selected plug-in (or one of its resize
// handles): the plug-in's window covers the view, so the selection's frame
// is drawn by seven such children of it, each painting its share of one
// frame, and their mouse messages go on to the view, which resizes the
// object.
#pragma once

#include "platform/afx/wnd.h"

class NetscapePlugin;

class CResizeRectBorderWnd : public CWnd {
 public:
  CResizeRectBorderWnd(NetscapePlugin* owner, HWND view, const RECT& pluginRect)
      : plugRect(pluginRect), plugin(owner), ownerView(view) {}
  ~CResizeRectBorderWnd() override;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The plug-in window's client rectangle in this window's coordinates.
  RECT plugRect;
  NetscapePlugin* plugin;
  HWND ownerView;

 private:
  void OnPaint() override;
  void OnLButtonDown(WPARAM flags, LPARAM point) { ForwardToView(WM_LBUTTONDOWN, flags, point); }
  void OnLButtonUp(WPARAM flags, LPARAM point) { ForwardToView(WM_LBUTTONUP, flags, point); }
  void OnMouseMove(WPARAM flags, LPARAM point) { ForwardToView(WM_MOUSEMOVE, flags, point); }
  BOOL OnSetCursor() { return TRUE; }
  void ForwardToView(UINT message, WPARAM flags, LPARAM point);
};

// The border window of the type (0 to 3 the left, right, top and bottom
// edges, 4 to 6 the bottom-right, bottom-middle and right-middle handles);
// null when the plug-in's window is 8 pixels wide or high or less.
CResizeRectBorderWnd* CreateResizeBorder(NetscapePlugin* plugin, HWND ownerView, int type);
