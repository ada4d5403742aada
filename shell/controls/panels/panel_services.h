// What the panels ask of the shell above them: the application's frames and
// active document, the menu configuration's shortcut tables, the extension
// panels' titles and sizes, the insert panel's size and the optional
// messages. The shell installs its table when it starts; until then the
// answers are neutral (no frames, no document, no extension panels).
#pragma once

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"

class CCmdUI;
class CorvelDoc;
class ICorvelSelectionManager;

struct PanelServices {
  // The application's main frame, null while it has none.
  CWnd* (*mainFrame)() = nullptr;
  // The active editor frame and whether it shows its second mode.
  CWnd* (*activeEditorFrame)(bool* secondMode) = nullptr;
  // The active document frame shows no editable document (browsing).
  bool (*activeFrameBrowses)() = nullptr;
  CorvelDoc* (*activeDocument)() = nullptr;
  // The editor shows the document in code only.
  bool (*shownAsCodeOnly)(CorvelDoc* document) = nullptr;
  ICorvelSelectionManager* (*selectionManager)() = nullptr;
  // A new shortcut table of the menu's configuration id; null without one.
  HACCEL (*menuAccelerators)(const CString& menuName) = nullptr;
  // The last active document frame.
  CWnd* (*lastActiveFrame)() = nullptr;
  // Records a panel's frame as the application's current frame.
  void (*setCurrentFrame)(CWnd* frame) = nullptr;
  // Extension panels (ids above 152): their document's title and size.
  bool (*extensionTitle)(int panelId, CString& title) = nullptr;
  bool (*extensionSize)(int panelId, SIZE& size) = nullptr;
  // The insert panel's preferred size.
  bool (*insertPanelSize)(SIZE& size) = nullptr;
  // The script-defined menus' commands (27000-29499) and their updates.
  bool (*scriptMenuCommand)(UINT id) = nullptr;
  void (*scriptMenuUpdate)(CCmdUI* ui) = nullptr;
  // The application's help for a context.
  void (*showHelp)(DWORD context, UINT command) = nullptr;
  // The optional message that the user may suppress; the id names it.
  void (*showOptionalMessage)(const CString& id, const CString& title, const CString& text) = nullptr;
  // The application's menu-loop flag, which panels set while one of their
  // menus is tracked.
  void (*setInMenuLoop)(bool inMenuLoop) = nullptr;
  bool (*inMenuLoop)() = nullptr;
  // The main frame shows again the dock bars it hid for a maximized group.
  void (*showHiddenDockBars)() = nullptr;
  // The main frame hides its docked panels, or shows again those it hid;
  // false without a main frame.
  bool (*toggleDockedPanels)() = nullptr;
  // The user asked the program to keep its settings as they are.
  bool (*settingsNotSaved)() = nullptr;
};

// Entries left null keep their neutral answer.
void InstallPanelServices(const PanelServices& services);
void ResetPanelServices();
const PanelServices& GetPanelServices();

CWnd* PanelMainFrame();
// The application's menu-loop flag (false without an application).
void SetPanelsInMenuLoop(bool inMenuLoop);
bool IsAppInMenuLoop();
bool ArePanelSettingsNotSaved();
CWnd* PanelActiveEditorFrame(bool* secondMode = nullptr);
CorvelDoc* PanelActiveDocument();
ICorvelSelectionManager* PanelSelectionManager();
// True for text and style-sheet documents and for those the editor shows
// in code only.
bool IsCodeOnlyDocument(CorvelDoc* document);
