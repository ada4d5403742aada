// Whether a menu command is enabled or checked for a page's window, asked of
// the window's command routing the way a menu would ask it, without a menu.
#pragma once

#include "platform/afx/cmd_target.h"
#include "script/runtime/js_api.h"

class CWnd;

// Keeps what the command's update handlers set; nothing is drawn.
class DummyUI : public CCmdUI {
 public:
  explicit DummyUI(UINT commandId) { m_nID = commandId; }

  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetRadio(BOOL on = TRUE) override;
  void SetText(LPCTSTR text) override;

  int enabled = 1;
  bool enableChanged = false;
  int checked = 0;
  int radio = 0;
  CString text;
};

// 1 when the command is enabled for the window: as its handlers say, or,
// when none of them says and it is a frame that enables menus that way,
// whether it handles the command at all. 0 without a window.
int IsWindowCommandEnabled(CWnd* window, UINT commandId);

// 1 when the command is enabled for the window of the object's page: as
// its handlers say, or, when none of them says, whether the window handles
// the command at all (for windows that enable menus that way). 0 without
// a page, view or window.
int IsDocumentCommandEnabled(UINT commandId, JSObject* object);
// The checked state the command's handlers give (0 without a window).
int IsWindowCommandChecked(CWnd* window, UINT commandId);
int IsDocumentCommandChecked(UINT commandId, JSObject* object);
