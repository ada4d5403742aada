/*
 * Runs a resizable dialog around a page browser with navigation and address toolbars, a progress
 * indicator and a status line. OnInitDialog builds the children over placeholder controls and
 * records their distances from the right and bottom edges, which OnSize uses to lay everything out
 * again. Browser notifications update the texts and the public url, which carries the address in
 * and the result out. The initialized_ flag holds back layout and address updates until setup is
 * complete, and the script runtime's current browser is replaced until destruction.
 */
#include "media/browser/browser_dialog.h"

#include "platform/afx/view.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/move_size.h"
#include "script/runtime/js_interp.h"
#include "shell/controls/progress/indeterminate_progress_ctrl.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// The Place entries are template controls that mark where the browser, toolbars and indicator go;
// the code reads their rectangles.
enum BrowserDialogControl : int {
  kBrowserDialogHelp = 9,
  kBrowserDialogLine = 11069,
  kBrowserDialogPrompt = 10092,
  kBrowserDialogNavPlace = 11068,
  kBrowserDialogAddressPlace = 11071,
  kBrowserDialogBrowserPlace = 11067,
  kBrowserDialogBusyPlace = 11070,
  kBrowserDialogStatus = 10582,
};

constexpr UINT kBrowserDialogBrowserId = 59648;
constexpr UINT kBrowserDialogNavToolbarId = 59425;
constexpr UINT kBrowserDialogAddressToolbarId = 59426;
constexpr LONG kBrowserDialogMinWidth = 640;
constexpr LONG kBrowserDialogMinHeight = 480;
constexpr const char16_t* kBrowserDialogAddressItem = u"Browser_Dialog_Address_URL";

int BrowserDialogWidth(const RECT& r) { return r.right - r.left; }
int BrowserDialogHeight(const RECT& r) { return r.bottom - r.top; }

}  // namespace

BEGIN_MESSAGE_MAP(BrowserDialog, CorvelDialog)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
ON_MESSAGE(WM_KICKIDLE, OnDialogKickIdle)
END_MESSAGE_MAP()

BrowserDialog::BrowserDialog(CWnd* parent, const CString& caption, const CString& prompt, const CString& url,
                             BOOL showHome, BOOL showFileBrowser)
    : CorvelDialog(kBrowserDialogTemplate, ActiveWindowOr(parent)),
      url(url),
      caption_(caption),
      prompt_(prompt),
      showHome_(showHome),
      showFileBrowser_(showFileBrowser) {}

// The script runtime gets its former browser back, and listening stops, before the browser is
// destroyed. In another order the runtime or the listener link could refer to a browser that is
// gone.
BrowserDialog::~BrowserDialog() {
  busyIndicator_.reset();
  SetJSCurrentBrowser(savedScriptBrowser_);
  StopListeningToAll();
  browser_.reset();
}

// Converts from screen to client coordinates. A missing control gives an empty rectangle at the
// origin, so callers need no check of their own.
RECT BrowserDialog::ItemRect(int id) const {
  RECT rect{0, 0, 0, 0};
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) return rect;
  ::GetWindowRect(item, &rect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// For a client area of 800 by 600, a rectangle ending at 790, 550 gives distances of 10 and 50.
SIZE BrowserDialog::EdgeDistances(const RECT& rect) const {
  RECT client;
  GetClientRect(&client);
  return SIZE{client.right - rect.right, client.bottom - rect.bottom};
}

BOOL BrowserDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SetTitle(caption_);
  SetDlgItemText(kBrowserDialogPrompt, prompt_);

  browserRect_ = ItemRect(kBrowserDialogBrowserPlace);
  ::ShowWindow(::GetDlgItem(m_hWnd, kBrowserDialogBrowserPlace), SW_HIDE);
  browser_.reset(CreateTLBrowserWithView(kPageBrowser, WS_CHILD | WS_VISIBLE, browserRect_, this,
                                         kBrowserDialogBrowserId, nullptr, 0, 0));
  if (browser_ && browser_->GetView()) browser_->GetView()->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  if (browser_) ListenTo(&browser_->Listeners());

  // Without a registered factory the dialog runs with no toolbars, so later uses of either one
  // test for null.
  if (const auto make = GetBrowserDialogToolbarSet().make) {
    navToolbar_ = make(showHome_ ? u"Browser_Dialog_Toolbar" : u"Browser_Dialog_Toolbar_NoHome", this,
                       ItemRect(kBrowserDialogNavPlace), kBrowserDialogNavToolbarId);
    addressToolbar_ =
        make(showFileBrowser_ ? u"Browser_Dialog_Address_Toolbar" : u"Browser_Dialog_Address_Toolbar_NoFileBrowser",
             this, ItemRect(kBrowserDialogAddressPlace), kBrowserDialogAddressToolbarId);
    for (BrowserDialogToolbar* toolbar : {navToolbar_.get(), addressToolbar_.get()}) {
      if (toolbar && browser_) toolbar->BindBrowser(browser_.get());
    }
    if (addressToolbar_) addressCombo_ = addressToolbar_->ItemWindow(kBrowserDialogAddressItem);
  }

  busyIndicator_ = std::make_unique<CIndeterminateProgressCtrl>();
  busyIndicator_->Create(WS_CHILD | WS_VISIBLE, ItemRect(kBrowserDialogBusyPlace), this, kBrowserDialogBusyPlace + 1);

  // The view is measured again after creation, so the margins below come from the window's real
  // rectangle and not from the placeholder's.
  if (browser_ && browser_->GetView()) {
    RECT view;
    browser_->GetView()->GetWindowRect(&view);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&view), 2);
    browserRect_ = view;
  }
  // Taken once, at the template's size. OnSize subtracts these from each new client size, so
  // rounding or clamping in one resize cannot build up in the next.
  browserMargins_ = EdgeDistances(browserRect_);
  lineMargins_ = EdgeDistances(ItemRect(kBrowserDialogLine));
  cancelMargins_ = EdgeDistances(ItemRect(IDCANCEL));
  busyMargins_ = EdgeDistances(ItemRect(kBrowserDialogBusyPlace));
  statusMargins_ = EdgeDistances(ItemRect(kBrowserDialogStatus));

  // Notifications raised while this call runs find initialized_ still unset, so NavigationDone
  // ignores them and url keeps the requested address.
  if (browser_ && !url.IsEmpty()) browser_->Navigate(url, 0);
  savedScriptBrowser_ = GetJSCurrentBrowser();
  SetJSCurrentBrowser(browser_.get());
  initialized_ = TRUE;
  return TRUE;
}

int BrowserDialog::ListenToMessage(TLBrowser* browser, const long& value) {
  switch (value) {
    case StatusTextChanged: {
      CString text;
      browser->GetStatusText(text);
      SetDlgItemText(kBrowserDialogStatus, text);
      return 0;
    }
    case BusyChanged:
      if (busyIndicator_ && busyIndicator_->m_hWnd) {
        const bool busy = browser->IsBusy() != FALSE;
        busyIndicator_->SetRunning(busy);
        busyIndicator_->ShowWindow(busy ? SW_SHOW : SW_HIDE);
      }
      // Only a navigation that ended leaves its address.
      if (!browser->IsBusy()) NavigationDone();
      return 0;
    case TitleChanged: {
      CString title;
      browser->GetTitle(title);
      // With the caption "Pick" and a page titled "Home" the dialog shows "Pick - Home"; without a
      // caption it shows the page title alone.
      SetTitle(caption_.IsEmpty() ? title : caption_ + u" - " + title);
      return 0;
    }
    // Turns down a page's request for a new window, as the dialog has only this one browser.
    case NewWindow: return RefuseAnswer;
    case NavigateComplete: NavigationDone(); return 0;
    default: return 0;
  }
}

// Lets the toolbars refresh their items and stores the browser's address in url, which is what
// Cancel later preserves.
void BrowserDialog::NavigationDone() {
  if (!initialized_) return;
  for (BrowserDialogToolbar* toolbar : {navToolbar_.get(), addressToolbar_.get()}) {
    if (toolbar) toolbar->Reevaluate();
  }
  if (browser_) browser_->GetURL(url);
}

// Only the width changes, by the amount the browser's right edge moved; position and height stay.
void BrowserDialog::PlaceToolbar(BrowserDialogToolbar* toolbar, int dx) {
  if (!toolbar || !toolbar->Window()) return;
  RECT rect;
  toolbar->Window()->GetWindowRect(&rect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  toolbar->Window()->MoveWindow(rect.left, rect.top, BrowserDialogWidth(rect) + dx, BrowserDialogHeight(rect));
}

void BrowserDialog::OnSize(UINT type, int cx, int cy) {
  CorvelDialog::OnSize(type, cx, cy);
  // A size message can arrive while the window is being created, before the margins are measured.
  if (!initialized_) return;
  CView* view = browser_ ? browser_->GetView() : nullptr;
  const RECT browser{browserRect_.left, browserRect_.top, cx - browserMargins_.cx, cy - browserMargins_.cy};
  // Must be computed before browserRect_ is replaced below. With a margin of 10 and a new width of
  // 800 the right edge is 790; if it was 630 before, both toolbars grow by 160.
  const int dx = browser.right - browserRect_.right;
  if (view) view->MoveWindow(browser);
  browserRect_ = browser;
  PlaceToolbar(navToolbar_.get(), dx);
  PlaceToolbar(addressToolbar_.get(), dx);

  // Controls absent from the template are skipped.
  const auto moveItem = [&](int id, const RECT& rect) {
    if (HWND item = ::GetDlgItem(m_hWnd, id))
      ::MoveWindow(item, rect.left, rect.top, BrowserDialogWidth(rect), BrowserDialogHeight(rect), TRUE);
  };
  const RECT line = ItemRect(kBrowserDialogLine);
  moveItem(kBrowserDialogLine, RECT{line.left, cy - lineMargins_.cy - BrowserDialogHeight(line), cx - lineMargins_.cx,
                                    cy - lineMargins_.cy});

  const RECT cancel = ItemRect(IDCANCEL);
  const RECT newCancel{cx - cancelMargins_.cx - BrowserDialogWidth(cancel),
                       cy - cancelMargins_.cy - BrowserDialogHeight(cancel), cx - cancelMargins_.cx,
                       cy - cancelMargins_.cy};
  // Read before either button moves. OK is shifted by the same amount as Cancel, which keeps the
  // gap between them: if Cancel goes from 500 to 660, an OK at 410 goes to 570.
  const RECT ok = ItemRect(IDOK);
  moveItem(IDCANCEL, newCancel);
  moveItem(IDOK, RECT{ok.left + newCancel.left - cancel.left, ok.top + newCancel.top - cancel.top,
                      ok.right + newCancel.left - cancel.left, ok.bottom + newCancel.top - cancel.top});
  // Help sits at the left edge and mirrors Cancel, using Cancel's right margin as its own left
  // one.
  const RECT help = ItemRect(kBrowserDialogHelp);
  moveItem(kBrowserDialogHelp, RECT{cancelMargins_.cx, cy - cancelMargins_.cy - BrowserDialogHeight(help),
                                    cancelMargins_.cx + BrowserDialogWidth(help), cy - cancelMargins_.cy});

  if (busyIndicator_ && busyIndicator_->m_hWnd) {
    RECT busy;
    busyIndicator_->GetWindowRect(&busy);
    busyIndicator_->MoveWindow(cx - busyMargins_.cx - BrowserDialogWidth(busy),
                               cy - busyMargins_.cy - BrowserDialogHeight(busy), BrowserDialogWidth(busy),
                               BrowserDialogHeight(busy));
  }
  // The left edge and height stay, while the right edge follows the window, so the status line
  // widens with it.
  const RECT status = ItemRect(kBrowserDialogStatus);
  moveItem(kBrowserDialogStatus, RECT{status.left, cy - statusMargins_.cy - BrowserDialogHeight(status),
                                      cx - statusMargins_.cx, cy - statusMargins_.cy});
  Invalidate(TRUE);
}

LRESULT BrowserDialog::OnGetMinMaxInfo(WPARAM, LPARAM lParam) {
  auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
  // The limits apply to the whole window including its frame, not to the client area.
  limits->ptMinTrackSize = POINT{kBrowserDialogMinWidth, kBrowserDialogMinHeight};
  return 0;
}

BOOL BrowserDialog::OnEraseBkgnd(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  // The exclusions below are meant for this fill only; restoring the saved state removes them from
  // the device context.
  const int saved = dc->SaveDC();
  // Areas covered by child windows are left out of the fill, since painting the background under
  // them first would make them flicker while resizing.
  if (browser_ && browser_->GetView()) dc->ExcludeClipRect(&browserRect_);
  for (BrowserDialogToolbar* toolbar : {navToolbar_.get(), addressToolbar_.get()}) {
    if (!toolbar || !toolbar->Window()) continue;
    RECT rect;
    toolbar->Window()->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    dc->ExcludeClipRect(&rect);
  }
  for (int id : {kBrowserDialogPrompt, kBrowserDialogStatus}) {
    const RECT rect = ItemRect(id);
    dc->ExcludeClipRect(&rect);
  }
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  dc->RestoreDC(saved);
  // Tells Windows the background is done, so it does not erase it again.
  return TRUE;
}

LRESULT BrowserDialog::OnDialogKickIdle(WPARAM wParam, LPARAM lParam) {
  LRESULT more = OnKickIdle(wParam, lParam);
  for (BrowserDialogToolbar* toolbar : {navToolbar_.get(), addressToolbar_.get()}) {
    // A nonzero result asks the modal loop for another idle call. Both toolbars are updated on
    // each pass, even when the first already wants more time.
    if (toolbar && toolbar->IdleUpdate(static_cast<LONG>(lParam))) more = 1;
  }
  return more;
}

BOOL BrowserDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kBrowserDialogHelp && HIWORD(wParam) == BN_CLICKED) {
    ShowDialogHelp(kBrowserDialogTemplate + kPageHelpBase, kHelpContextCommand);
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}

// Accepts whatever the browser reports after stopping, even if the page had not finished loading.
// The values are read before the base class closes the dialog.
void BrowserDialog::OnOK() {
  if (browser_) {
    browser_->Stop();
    browser_->GetURL(url);
    browser_->GetTitle(resultTitle);
  }
  CorvelDialog::OnOK();
}

void BrowserDialog::OnCancel() {
  // Stopping must not take the address of a navigation that never ended.
  const CString completed = url;
  if (browser_) browser_->Stop();
  // Stopping can report the end of the busy state, whose handler overwrites url through
  // NavigationDone; the saved copy undoes that.
  url = completed;
  CorvelDialog::OnCancel();
}

void BrowserDialog::OnDestroy() {
  // The notification handlers write to the dialog's controls, so they are cut off before the
  // window goes. The destructor repeats the call for a dialog whose window was never created.
  StopListeningToAll();
  CorvelDialog::OnDestroy();
}

// One set shared by all these dialogs and made on first use. Its factory has to be filled in
// before a dialog opens, because OnInitDialog reads it once.
BrowserDialogToolbarSet& GetBrowserDialogToolbarSet() {
  static BrowserDialogToolbarSet set;
  return set;
}
