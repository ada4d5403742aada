// The dock bars along a page frame's edges, in which the script toolbars
// dock, and the docking enabler that makes dock bars of a chosen class.
#pragma once

#include <functional>

#include "platform/afx/control_bar.h"

inline constexpr UINT kDockBarTop = 59419;
inline constexpr UINT kDockBarBottom = 59422;
inline constexpr UINT kDockBarLeft = 59420;
inline constexpr UINT kDockBarRight = 59421;
inline constexpr DWORD kDockTopAndBottom = 0xA000;
inline constexpr const char16_t* kToolbarContextMenu = u"TLContext_Toolbar";

class CFrameWnd;

class CMirelDockBar : public CDockBar {
  DECLARE_DYNCREATE(CMirelDockBar)

 public:
  // The script menu of a name, null when it is not defined; set by the
  // script layer at start-up.
  static std::function<HMENU(const CString&)>& MenuFinder();
  // Shows a menu at a screen point; by default a tracked pop-up owned by
  // the main window.
  static std::function<void(HMENU, POINT)>& MenuShower();

 protected:
  LRESULT OnContextMenuMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnEraseBackgroundMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};

// Makes the dock bars of the sides the style asks for (top, bottom, left,
// right) of the class given, leaving those the frame has. Throws the
// framework's resource exception when a window cannot be made.
void EnableDockingWithBarClass(CFrameWnd* frame, CRuntimeClass* dockBarClass, DWORD dockStyle);
