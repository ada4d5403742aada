// The script-defined toolbars of the browser dialog. The toolbar set lives
// above the browser, so the program installs the maker at start-up; without
// it the dialog has no toolbars.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CWnd;
class TLBrowser;

class BrowserDialogToolbar {
 public:
  virtual ~BrowserDialogToolbar() = default;
  virtual CWnd* Window() = 0;
  // The items' scripts act on this browser.
  virtual void BindBrowser(TLBrowser* browser) = 0;
  // Every item evaluates its state again.
  virtual void Reevaluate() = 0;
  // True when the toolbar wants more idle time.
  virtual bool IdleUpdate(LONG count) = 0;
  // The window of the item; null when the toolbar has no such item.
  virtual CWnd* ItemWindow(const CString& itemId) = 0;
};

struct BrowserDialogToolbarSet {
  // The toolbar of the definition as a shown child in the rectangle; null
  // when there is no such definition or its window could not be made.
  std::unique_ptr<BrowserDialogToolbar> (*make)(const CString& definition, CWnd* parent, const RECT& rect,
                                                UINT controlId) = nullptr;
};
BrowserDialogToolbarSet& GetBrowserDialogToolbarSet();
