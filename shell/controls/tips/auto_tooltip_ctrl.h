// The tooltips of panels and toolbars: remembers every tool it registered,
// so that they can all be removed at once and rectangle tools follow their
// window's scrolling, and stays above every other window.
#pragma once

#include <vector>

#include "platform/afx/common_ctrls.h"

class CAutoToolTipCtrl : public CToolTipCtrl {
 public:
  // The tool is the whole window, owned by its parent (none without one).
  BOOL AddWindowTool(CWnd* window, LPCTSTR text);
  BOOL AddRectTool(CWnd* window, LPCTSTR text, const RECT& rect, UINT_PTR id);
  // Without forget the tool stays remembered, so RemoveAllTools removes
  // it again.
  void RemoveWindowTool(CWnd* window, bool forget);
  void RemoveRectTool(CWnd* window, UINT_PTR id, bool forget);
  void RemoveAllTools();
  // The rectangle tools follow their window's content by dx, dy.
  void MoveRectTools(int dx, int dy);

 protected:
  void OnMove(int x, int y) override;
  LRESULT OnEnable(WPARAM enabled, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  struct Tool {
    HWND window;
    UINT_PTR id;  // 0 for a window tool
  };

  void Forget(HWND window, UINT_PTR id);

  std::vector<Tool> tools_;
};
