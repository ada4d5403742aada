// The items a conferencing server keeps, browsed level by level: folders
// that open and items that may be chosen, each with an address and a
// preview. The chooser of such items knows the server only through this
// list, which its caller makes and frees; the list reaches the chooser's
// preview browser through a WebItem_InitUI it is handed for one call.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/uri.h"

class CWnd;

class WebItem_InitUI {
 public:
  virtual ~WebItem_InitUI() = default;
  // The session cookie of the server's pages, for the preview's requests.
  virtual void SetCookie(const CString& url, const CString& name, const CString& value) = 0;
};

class WebItemList {
 public:
  virtual ~WebItemList() = default;

  // Logs in, hands the session cookie to ui and lists the root level;
  // false when the login failed (the list has told the user).
  virtual bool Connect(WebItem_InitUI& ui) = 0;
  // The items of the current level; 0 before the first listing.
  virtual int GetCount() = 0;
  // A bitmap number of the resource library; -1 out of range.
  virtual int GetItemImage(int index) = 0;
  // Empty out of range.
  virtual CString GetItemName(int index) = 0;
  // The item to make current after a listing; -1 for none.
  virtual int GetDefaultSelection() = 0;
  // Empty when the address is not valid.
  virtual CString GetItemURLText(int index) = 0;
  virtual QVVerIR::URI GetItemURI(int index) = 0;
  // May carry the session in its query: it goes to the preview browser and
  // nowhere else.
  virtual QVVerIR::URI GetPreviewURI(int index) = 0;
  virtual bool HasPreviewPage(int index) = 0;
  // False when the item has no summary.
  virtual bool GetItemSummary(int index, CString& summary) = 0;
  virtual bool IsFolder(int index) = 0;
  virtual bool CanChoose(int index) = 0;
  // The names of the levels from the root to the current folder.
  virtual void GetPath(std::vector<CString>& levels) = 0;
  // Lists the folder and makes it the current level; false, after the list
  // has told the user, when it cannot.
  virtual bool OpenFolder(int index) = 0;
  // Back one level; nothing at the root.
  virtual void GoUp() = 0;
  virtual void GoHome() = 0;
  // Back to level k, 0 being the root.
  virtual void GoToDepth(int level) = 0;
  // The server settings dialog; on OK the list initialises again with ui,
  // and the settings before come back when that fails.
  virtual void EditSettings(CWnd* parent, WebItem_InitUI& ui) = 0;
  // -1 for none.
  virtual int FindItem(const CString& name) = 0;
};
