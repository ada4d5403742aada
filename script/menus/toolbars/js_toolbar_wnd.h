// The part of a toolbar window its item windows rely on: the browser it
// serves, its item windows by id, the focus given back to the document, and
// the Enter of a field. The docking, layout and refresh scheduling around it
// belong to the toolbar windows themselves.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class JSToolbar;
class JSToolbarItemWnd;
class JSToolbarManager;
class TLBrowser;

// Commands a field sends its toolbar window for Enter and Escape.
constexpr UINT kToolbarFieldEnter = 7000;
constexpr UINT kToolbarFieldEscape = 7001;
// The first control id of the item windows (plus the item's index).
constexpr UINT kFirstToolbarItemId = 27000;

// Makes the toolbar's browser the script layer's current one for its life.
class ToolbarBrowserScope {
 public:
  explicit ToolbarBrowserScope(TLBrowser* browser);
  ~ToolbarBrowserScope();
  ToolbarBrowserScope(const ToolbarBrowserScope&) = delete;
  ToolbarBrowserScope& operator=(const ToolbarBrowserScope&) = delete;

 private:
  TLBrowser* previous_;
};

class JSToolbarWnd : public CWnd {
 public:
  JSToolbarWnd(JSToolbarManager& manager, const JSToolbar& toolbar, TLBrowser* browser);
  ~JSToolbarWnd() override;

  // Makes the item windows of every item, in item order.
  void CreateItemWindows(bool showLabels);
  // Refreshes every item window with the manager's document.
  void UpdateAllItems();
  // After a radio button ran: refreshes the items for the events already
  // pending (all of them, while no events are queued).
  virtual void UpdatePendingItems();
  virtual void FocusDocument();

  // The item window of that item id; null when none.
  JSToolbarItemWnd* FindItemWnd(const CString& itemId) const;
  const std::vector<std::unique_ptr<JSToolbarItemWnd>>& ItemWindows() const { return items_; }

  TLBrowser* Browser() const { return browser_; }
  JSToolbarManager& Manager() const { return manager_; }
  const JSToolbar& Definition() const { return toolbar_; }
  CorvelDoc* Document() const;
  bool ShowErrors() const;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  JSToolbarManager& manager_;
  const JSToolbar& toolbar_;
  TLBrowser* browser_;
  std::vector<std::unique_ptr<JSToolbarItemWnd>> items_;
};
