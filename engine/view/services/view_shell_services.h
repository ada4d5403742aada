// What the editing view's focus and activation handling asks of the
// application shell, the floating panels and the script toolbars above it:
// the application's modes and frames, the panels the layer conversion
// options show, and which windows are the program's own tool windows. The
// application installs the functions; until then the neutral answer beside
// each slot applies (no modes, no frames, no panels, no tool windows).
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CFrameWnd;
class CWnd;

struct ViewShellServices {
  // Launch-and-administer mode (false): views neither take the focus nor
  // follow activation.
  bool (*administerOnly)() = nullptr;
  // The application is on its way out (false).
  bool (*exiting)() = nullptr;
  // Documents live in MDI child frames of the main window (false).
  bool (*mdiMode)() = nullptr;
  // The application's active frame and its last editor frame (null).
  CFrameWnd* (*activeFrame)() = nullptr;
  CFrameWnd* (*lastEditorFrame)() = nullptr;
  // A floating panel by id: whether it exists and whether it shows (false);
  // toggling it shows a hidden or inactive panel (making it when missing)
  // and hides a shown one; raising puts an existing panel on top without
  // moving or sizing it (nothing).
  bool (*panelExists)(int panelId) = nullptr;
  bool (*panelVisible)(int panelId) = nullptr;
  void (*togglePanel)(int panelId) = nullptr;
  void (*raisePanel)(int panelId) = nullptr;
  // The window is a floating panel or the mini frame of floating panels
  // (false).
  bool (*isPanelFrame)(CWnd* window) = nullptr;
  // The window is the view of the page's head elements beside a design
  // view (false).
  bool (*isHeadView)(CWnd* window) = nullptr;
  // The window is an item of a script-defined toolbar (false).
  bool (*isScriptToolbarItem)(CWnd* window) = nullptr;
  // The window is the spelling dialog (false).
  bool (*isSpellingDialog)(CWnd* window) = nullptr;
  // The MIME type of the page plug-in that owns the window; empty for a
  // window that is no plug-in's.
  CString (*pluginMimeType)(CWnd* window) = nullptr;
  // The layout-mode header strip: its background and its hatching, from
  // the theme colours (button face and button shadow).
  void (*headerStripColors)(COLORREF* background, COLORREF* hatch) = nullptr;
};

ViewShellServices& GetViewShellServices();

// The calls through the installed services, with the neutral answers.
bool ViewAdministerOnly();
bool ViewApplicationExiting();
bool ViewMdiMode();
CFrameWnd* ViewActiveFrame();
CFrameWnd* ViewLastEditorFrame();
bool ViewPanelExists(int panelId);
bool ViewPanelVisible(int panelId);
void ViewTogglePanel(int panelId);
void ViewRaisePanel(int panelId);
bool ViewIsPanelFrame(CWnd* window);
bool ViewIsHeadView(CWnd* window);
bool ViewIsScriptToolbarItem(CWnd* window);
bool ViewIsSpellingDialog(CWnd* window);
CString ViewPluginMimeType(CWnd* window);
void ViewHeaderStripColors(COLORREF* background, COLORREF* hatch);
