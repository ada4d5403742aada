// CCmdTarget: the base of the framework objects that take messages and
// commands through a message map. OnCmdMsg finds the entry for a command,
// an update or a notification in the map chain; classes that route further
// (views to documents, frames to views and the application) override it.
#pragma once

#include "platform/afx/msg_map.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"

class CMenu;
class CWnd;

// Who would handle a command, when OnCmdMsg is only asked.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  AfxThunk thunk;
};

// What a WM_NOTIFY handler gets.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // TRUE when a handler took it. With pHandlerInfo, only finds the handler.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // The first entry of the map chain for a message, code and id, or null.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);
};

// The state of a menu item, toolbar button or other user-interface element
// for one command, asked of the command's route on idle.
class CCmdUI {
 public:
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  // The handler leaves the decision to targets further along the route.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks the target's route; when nobody set the enabled state and
  // bDisableIfNoHndler is set, the element is enabled exactly when some
  // target handles the command itself.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  UINT m_nIndexMax = 0;
  CMenu* m_pMenu = nullptr;
  CWnd* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  // What the last update set, for elements that keep no state of their own.
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  CString m_strText;
};
