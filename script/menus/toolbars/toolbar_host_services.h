// What the toolbar windows and their lists take from the application and the
// subsystems around them that are not reached directly: the application's
// window mode, its most recently active document frame, a frame's embedded
// browser, the script menus and the program's toolbar colours. Installed by
// their owners; until then the neutral answer beside each slot applies.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CFrameWnd;
class CWnd;
class FrameBrowser;

struct ToolbarHostServices {
  // Whether the program runs in one main window holding the documents
  // (false).
  bool (*singleWindowMode)() = nullptr;
  // The most recently active document frame (the application's active
  // frame when it is a document frame).
  CFrameWnd* (*activeDocumentFrame)() = nullptr;
  // The frame's embedded browser, never made for the asking (none).
  FrameBrowser* (*frameBrowser)(CFrameWnd* frame) = nullptr;
  // The script menu of that id (none), and the window that owns pop-ups
  // (the application's main window).
  HMENU (*findMenu)(const CString& id) = nullptr;
  CWnd* (*mainWindow)() = nullptr;
  // The toolbar gradient's light and base colours (the button face half-way
  // to white, and the button face).
  void (*toolbarColors)(COLORREF* light, COLORREF* base) = nullptr;
};

ToolbarHostServices& GetToolbarHostServices();

namespace toolbar_host {
bool SingleWindowMode();
CFrameWnd* ActiveDocumentFrame();
FrameBrowser* FrameBrowserOf(CFrameWnd* frame);
HMENU FindMenu(const CString& id);
CWnd* MainWindow();
void ToolbarColors(COLORREF* light, COLORREF* base);
}  // namespace toolbar_host
