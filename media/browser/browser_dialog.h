// BrowserDialog: the resizable modal dialog in which the user picks a web
// page by browsing to it (the link dialog's browse button, the connection
// wizard's address, the workflow console's view-draft action). It shows a
// caption and prompt, the navigation and address toolbars, a page browser,
// a busy indicator and a status line; OK hands back the address and title of
// the page shown. While it lives, toolbar scripts act on its browser.
#pragma once

#include <memory>

#include "media/browser/browser_dialog_toolbars.h"
#include "media/browser/tl_browser.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CIndeterminateProgressCtrl;

inline constexpr UINT kBrowserDialogTemplate = 14027;

class BrowserDialog : public CorvelDialog, private TLBrowserListener {
 public:
  // A null parent means the active window.
  BrowserDialog(CWnd* parent, const CString& caption, const CString& prompt, const CString& url, BOOL showHome,
                BOOL showFileBrowser);
  ~BrowserDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  TLBrowser* Browser() const { return browser_.get(); }
  CWnd* AddressCombo() const { return addressCombo_; }

  CString url;
  CString resultTitle;

 protected:
  int ListenToMessage(TLBrowser* browser, const long& value) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam);
  LRESULT OnDialogKickIdle(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // A control's rectangle in the client area.
  RECT ItemRect(int id) const;
  // The distances of the rectangle's right and bottom edges from the client
  // area's.
  SIZE EdgeDistances(const RECT& rect) const;
  void PlaceToolbar(BrowserDialogToolbar* toolbar, int dx);
  void NavigationDone();

  CString caption_;
  CString prompt_;
  std::unique_ptr<TLBrowser> browser_;
  std::unique_ptr<BrowserDialogToolbar> navToolbar_;
  std::unique_ptr<BrowserDialogToolbar> addressToolbar_;
  CWnd* addressCombo_ = nullptr;
  TLBrowser* savedScriptBrowser_ = nullptr;
  BOOL showHome_;
  BOOL showFileBrowser_;
  std::unique_ptr<CIndeterminateProgressCtrl> busyIndicator_;
  SIZE browserMargins_{0, 0};
  SIZE lineMargins_{0, 0};
  SIZE cancelMargins_{0, 0};
  SIZE busyMargins_{0, 0};
  SIZE statusMargins_{0, 0};
  RECT browserRect_{0, 0, 0, 0};
  BOOL initialized_ = FALSE;
};
