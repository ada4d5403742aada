// The main window's dock bars. Keys typed into a docked panel's control
// reach that control: Escape, Tab, system keys, typing in the site window,
// its splitters, the styles list and panel header buttons, and input to the
// form views of script dialogs skip the dock bar's dialog navigation.
#pragma once

#include "shell/app/frames/dock/mirel_dock_bar.h"

// The id of the bar the panel docks keep beside the four dock bars.
inline constexpr UINT kPanelDockBarId = 59424;

class CMirelMDIDockBar : public CMirelDockBar {
  DECLARE_DYNCREATE(CMirelMDIDockBar)

 public:
  BOOL PreTranslateMessage(MSG* msg) override;
};

// Whether the message gets only the plain window treatment (tooltips),
// given the window that has the focus.
bool DockBarLeavesMessagePlain(const MSG& msg, HWND focus);
