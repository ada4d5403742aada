/*
 * Runs a resizable dialog in which the user picks a stored copy of a page, looks at it in an
 * embedded browser and puts it back as the live page. LoadVersions comes before the dialog opens,
 * since OnInitDialog fills the list and the info text from what it stored. A change in the list is
 * posted back to the dialog and ends in SelectVersion, which swaps the local download, records the
 * copy's address and steers the browser; OnRevert later works from that recorded address. Layout
 * rests on distances measured once at start, and measured_ holds back size handling until they
 * exist.
 */
#include "workflow/dialogs/revert_dialog.h"

#include <algorithm>

#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/view.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/show_window.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/commctrl/list_view.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"
#include "server/notification/notification_scope.h"
#include "server/notification/notification_sender.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/progress/progress.h"

namespace {

constexpr UINT kRevertSelectionNotice = WM_USER + 1;
constexpr DWORD kRevertHelpTopic = 131983;
constexpr int kRevertRollBackNotice = 4;
constexpr int kRevertDateColumnWidth = 100;
constexpr int kRevertPublisherColumnWidth = 200;
constexpr int kRevertButtonRowGap = 8;
constexpr char16_t kRevertBlankPage[] = u"about:blank";

int RevertRectWidth(const RECT& r) { return r.right - r.left; }
int RevertRectHeight(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// Compares the navigation target with the address given to Expect, first as text, then as a file
// path. The second test lets through the same file written another way, for instance with
// different letter case in its path.
int RevertBrowserListener::OnBrowserEvent(TLBrowser* browser, long notice) {
  if (notice != BeforeNavigate || browser == nullptr) return 0;
  CString current;
  browser->GetNavigatingURL(current);
  if (current.IsEmpty()) browser->GetURL(current);
  if (current == expected_ || current == u"opera:blank") return 0;
  CString expectedPath;
  FileURLToPath(expected_.GetString(), expectedPath);
  if (!expectedPath.IsEmpty()) {
    CString currentPath;
    FileURLToPath(current.GetString(), currentPath);
    // A target that yields no path is compared as it stands, so a plain path can still match the
    // expected file.
    if (currentPath.IsEmpty()) currentPath = current;
    if (expectedPath.CompareNoCase(currentPath.GetString()) == 0) return 0;
  }
  return RefuseAnswer;
}

BEGIN_MESSAGE_MAP(RevertDialog, CorvelDialog)
ON_WM_SIZE()
ON_NOTIFY(LVN_ITEMCHANGED, RevertDialog::kVersionList, OnListChanged)
ON_MESSAGE(kRevertSelectionNotice, OnSelectionNotice)
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
ON_MESSAGE(WM_SIZING, OnSizing)
ON_COMMAND(RevertDialog::kHelpButton, OnHelp)
ON_COMMAND(RevertDialog::kPreviewButton, TogglePreview)
ON_COMMAND(RevertDialog::kRevertButton, OnRevert)
END_MESSAGE_MAP()

RevertDialog::RevertDialog(CWnd* parent, UINT templateId) : CorvelDialog(templateId, ActiveWindowOr(parent)) {}

// The listener goes before the browser whose listener list it joined. After a normal close
// previewDownload_ is already empty and RemovePreview returns at once. The exception has to stop
// here because a destructor must not throw.
RevertDialog::~RevertDialog() {
  listener_.reset();
  browser_.reset();
  try {
    RemovePreview();
  } catch (const CZSiteManagerException&) {
    // Ended without Cancel or Revert: the download stays in the local folder.
  }
}

int RevertDialog::LoadVersions(const CString& pageAddress) {
  CString title;
  QVProgress progress(0, 1, CString(), GetLocalizedString(title, u"sitemanager/revert dialog/getting info title"), 0);
  pageAddress_ = pageAddress;
  versions_.clear();
  CZSubmittedFile current;
  const int result = CZSiteManager::GetInstance().ListRollbackCopies(pageAddress, versions_, false, &current, nullptr);
  // The info text and the return value are decided separately. With three versions but neither
  // user nor date for the current page, the text says nothing was found while the result still
  // reports the versions.
  if (!result || versions_.empty() || (current.user.IsEmpty() && current.date.IsEmpty()))
    GetLocalizedString(infoMessage_, u"sitemanager/revert dialog/revert info notfound");
  else
    FormatLocalizedString(infoMessage_, u"sitemanager/revert dialog/revert info", current.user, current.date);
  return versions_.empty() ? 0 : result;
}

RECT RevertDialog::ItemRect(int id) const {
  RECT rect{0, 0, 0, 0};
  HWND item = ::GetDlgItem(m_hWnd, id);
  // A missing control gives an all-zero rectangle, so callers can go on without a test; MoveItem
  // likewise skips an id that has no window.
  if (!item) return rect;
  ::GetWindowRect(item, &rect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void RevertDialog::MoveItem(int id, const RECT& rect) {
  if (HWND item = ::GetDlgItem(m_hWnd, id))
    ::MoveWindow(item, rect.left, rect.top, RevertRectWidth(rect), RevertRectHeight(rect), TRUE);
}

// The order matters: the list must be attached before columns and rows go in, and the layout
// measured before TogglePreview computes heights from it. As previewShown_ starts false, the
// toggle here opens the preview.
BOOL RevertDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  list_.SubclassDlgItem(kVersionList, this);
  MeasureLayout();
  SetUpColumns();
  FillList();
  CreatePreviewBrowser();
  TogglePreview();
  SetDlgItemText(kInfoText, infoMessage_);
  // The versions take the keys, not the preview the browser just opened.
  GotoDlgCtrl(&list_);
  // FALSE tells the dialog manager to leave the focus where it was just set.
  return FALSE;
}

void RevertDialog::MeasureLayout() {
  RECT client;
  GetClientRect(&client);
  RECT window;
  GetWindowRect(&window);
  listRect_ = ItemRect(kVersionList);
  infoRect_ = ItemRect(kInfoText);
  previewRect_ = ItemRect(kPreviewArea);
  listRightMargin_ = client.right - listRect_.right;
  const RECT revert = ItemRect(kRevertButton);
  const RECT cancel = ItemRect(IDCANCEL);
  buttonBottomMargin_ = client.bottom - revert.bottom;
  buttonHeight_ = RevertRectHeight(revert);
  // Measured from the client's right edge to the button's left edge, so Relayout gets the left
  // position by one subtraction. With a client width of 500 and the button at 380 this is 120, and
  // at width 600 the button lands at 480.
  revertRightMargin_ = client.right - revert.left;
  cancelRightMargin_ = client.right - cancel.left;
  previewButtonGap_ = revert.top - previewRect_.bottom;
  RECT listOnScreen;
  ::GetWindowRect(::GetDlgItem(m_hWnd, kVersionList), &listOnScreen);
  // Counted from the top of the window, caption included, because MinimumHeight gives a window
  // height and not a client height.
  listBottomFromWindowTop_ = listOnScreen.bottom - window.top;
  fullHeight_ = RevertRectHeight(window);
  measured_ = true;
}

void RevertDialog::SetUpColumns() {
  list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CString date, publisher;
  GetLocalizedString(date, u"sitemanager/revert dialog/date column");
  GetLocalizedString(publisher, u"sitemanager/revert dialog/publish column");
  list_.InsertColumn(0, date.GetString(), LVCFMT_LEFT, kRevertDateColumnWidth);
  list_.InsertColumn(1, publisher.GetString(), LVCFMT_LEFT, kRevertPublisherColumnWidth);
}

void RevertDialog::FillList() {
  for (int i = 0; i < VersionCount(); ++i) {
    list_.InsertItem(i, versions_[i].date.GetString());
    list_.SetItemText(i, 1, versions_[i].user.GetString());
  }
}

void RevertDialog::CreatePreviewBrowser() {
  // The placeholder's position must be read before the control is destroyed; the browser view then
  // takes over both its place and its id.
  const RECT place = ItemRect(kBrowserPlace);
  if (HWND placeholder = ::GetDlgItem(m_hWnd, kBrowserPlace)) ::DestroyWindow(placeholder);
  // Held locally until the view exists, so browser_ stays null after a failure and the rest of the
  // dialog runs without a preview.
  std::unique_ptr<TLBrowser> browser(CreateTLBrowser(kPageBrowser, 1, FALSE));
  if (!browser) return;
  listener_ = std::make_unique<RevertBrowserListener>();
  listener_->ListenTo(&browser->Listeners());
  if (!browser->CreateView(kPageBrowser, WS_CHILD | WS_VISIBLE, place, this, kBrowserPlace, nullptr) ||
      !browser->GetView()) {
    listener_.reset();
    return;
  }
  browser->GetView()->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  // In front of the preview area's frame, which paints its face over what
  // lies behind it.
  ::SetWindowPos(browser->GetView()->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  browser_ = std::move(browser);
}

int RevertDialog::MinimumHeight() const {
  // With the list ending 300 below the window top, buttons 23 high and a bottom margin of 10, the
  // result is 300 + 23 + 10 + 8 = 341.
  return listBottomFromWindowTop_ + buttonHeight_ + buttonBottomMargin_ + kRevertButtonRowGap;
}

void RevertDialog::TogglePreview() {
  CString text;
  HWND area = ::GetDlgItem(m_hWnd, kPreviewArea);
  HWND view = browser_ && browser_->GetView() ? browser_->GetView()->m_hWnd : nullptr;
  RECT window;
  GetWindowRect(&window);
  if (previewShown_) {
    previewShown_ = false;
    SetDlgItemText(kPreviewButton, GetLocalizedString(text, u"sitemanager/revert dialog/preview button preview"));
    ::ShowWindow(area, SW_HIDE);
    if (view) ::ShowWindow(view, SW_HIDE);
    window.bottom = window.top + MinimumHeight();
  } else {
    previewShown_ = true;
    SetDlgItemText(kPreviewButton, GetLocalizedString(text, u"sitemanager/revert dialog/preview button hide"));
    ::ShowWindow(area, SW_SHOW);
    // Takes the larger of the starting height and the least height with preview: for a start
    // height of 420 and a minimum of 341, max(420, 441) gives 441.
    window.bottom = window.top + std::max(fullHeight_, MinimumHeight() + kPreviewExtraHeight);
  }
  // Naming the bottom right corner as the dragged one keeps the top left corner where it is.
  ApplySizeLimits(window, WMSZ_BOTTOMRIGHT);
  MoveWindow(window);
  if (previewShown_ && view) {
    ::ShowWindow(view, SW_SHOW);
    // Forced, because the index is unchanged but a copy selected while the preview was hidden has
    // not been downloaded yet.
    SelectVersion(selected_, true);
  }
}

LRESULT RevertDialog::OnGetMinMaxInfo(WPARAM, LPARAM limits) {
  // Windows can send this message while the window is still being created, before there is
  // anything measured to limit.
  if (!measured_) return 0;
  auto* info = reinterpret_cast<MINMAXINFO*>(limits);
  const int minimum = MinimumHeight() + (previewShown_ ? kPreviewExtraHeight : 0);
  info->ptMinTrackSize = POINT{kMinimumWidth, minimum};
  // Equal minimum and maximum lock the height while the preview is hidden; the width stays free.
  if (!previewShown_) info->ptMaxTrackSize.y = minimum;
  return 0;
}

// Corrects the side being dragged so that the opposite side stays put. Pulling the left edge until
// the width is 400 sets left to right - 450, whereas moving the right edge instead would push the
// window along.
void RevertDialog::ApplySizeLimits(RECT& window, WPARAM edge) const {
  const int minimum = MinimumHeight() + (previewShown_ ? kPreviewExtraHeight : 0);
  const bool fromLeft = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  const bool fromTop = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  if (RevertRectWidth(window) < kMinimumWidth) {
    if (fromLeft)
      window.left = window.right - kMinimumWidth;
    else
      window.right = window.left + kMinimumWidth;
  }
  const int height = RevertRectHeight(window);
  if (height < minimum || (!previewShown_ && height != minimum)) {
    if (fromTop)
      window.top = window.bottom - minimum;
    else
      window.bottom = window.top + minimum;
  }
}

LRESULT RevertDialog::OnSizing(WPARAM edge, LPARAM proposed) {
  if (measured_) ApplySizeLimits(*reinterpret_cast<RECT*>(proposed), edge);
  return TRUE;
}

void RevertDialog::OnSize(UINT type, int cx, int cy) {
  CorvelDialog::OnSize(type, cx, cy);
  if (measured_) Relayout(cx, cy);
}

void RevertDialog::Relayout(int cx, int cy) {
  // For a client height of 400, a margin of 10 and buttons 23 high, the row starts at 367.
  const int buttonTop = cy - buttonBottomMargin_ - buttonHeight_;
  for (const int id : {kHelpButton, kPreviewButton}) {
    const RECT r = ItemRect(id);
    MoveItem(id, RECT{r.left, buttonTop, r.right, buttonTop + buttonHeight_});
  }
  const RECT revert = ItemRect(kRevertButton);
  MoveItem(kRevertButton, RECT{cx - revertRightMargin_, buttonTop, cx - revertRightMargin_ + RevertRectWidth(revert),
                               buttonTop + buttonHeight_});
  const RECT cancel = ItemRect(IDCANCEL);
  MoveItem(IDCANCEL, RECT{cx - cancelRightMargin_, buttonTop, cx - cancelRightMargin_ + RevertRectWidth(cancel),
                          buttonTop + buttonHeight_});
  const int right = cx - listRightMargin_;
  MoveItem(kInfoText, RECT{infoRect_.left, infoRect_.top, right, infoRect_.bottom});
  MoveItem(kVersionList, RECT{listRect_.left, listRect_.top, right, listRect_.bottom});
  if (list_.m_hWnd) {
    RECT listClient;
    list_.GetClientRect(&listClient);
    // The publisher column takes what the date column leaves: 430 - 100 = 330. The floor of 0
    // keeps a narrow list from asking for a negative width.
    list_.SetColumnWidth(1, std::max(0, RevertRectWidth(listClient) - list_.GetColumnWidth(0)));
  }
  // With the preview hidden the button row can lie above the preview's top; the maximum then gives
  // a height of 0 and not a negative one.
  const RECT area{previewRect_.left, previewRect_.top, right,
                  std::max(previewRect_.top, buttonTop - previewButtonGap_)};
  MoveItem(kPreviewArea, area);
  CView* view = browser_ ? browser_->GetView() : nullptr;
  if (view && ::IsWindowVisible(view->m_hWnd)) {
    // Leaves the frame of the preview area visible around the browser.
    const int inset = 2;
    view->MoveWindow(RECT{area.left + inset, area.top + inset, area.right - inset, area.bottom - inset});
  }
  Invalidate(TRUE);
}

BOOL RevertDialog::PreTranslateMessage(MSG* message) {
  // Arrow keys normally move the focus on to another control in a dialog; swallowing these two
  // keeps it on Cancel.
  if (message->message == WM_KEYDOWN && (message->wParam == VK_DOWN || message->wParam == VK_RIGHT) &&
      ::GetFocus() == ::GetDlgItem(m_hWnd, IDCANCEL))
    return TRUE;
  return CorvelDialog::PreTranslateMessage(message);
}

void RevertDialog::OnListChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  // Moving the selection raises several notifications, such as one for the row left and one for
  // the row entered. The first posts a message and disarms the rest, so the selection is read
  // once, after it has settled.
  if (!listNoticeArmed_) return;
  listNoticeArmed_ = false;
  ::PostMessage(m_hWnd, kRevertSelectionNotice, 0, 0);
}

LRESULT RevertDialog::OnSelectionNotice(WPARAM, LPARAM) {
  // Armed again before the work starts, so a change made during SelectVersion posts a new message.
  listNoticeArmed_ = true;
  const UINT count = list_.GetSelectedCount();
  // No selection becomes index -1. With more than one row selected neither branch runs and the
  // previous choice stays.
  if (count == 0)
    SelectVersion(-1, false);
  else if (count == 1)
    SelectVersion(list_.GetNextItem(-1, LVNI_SELECTED), false);
  return 0;
}

// Without force, choosing the current index again does nothing, which saves a second download.
void RevertDialog::SelectVersion(int index, bool force) {
  if (!force && index == selected_) return;
  HWND focus = ::GetFocus();
  QVProgress progress;
  CZSiteManager& sites = CZSiteManager::GetInstance();
  try {
    // The old download must go before previewDownload_ is overwritten, or its address would be
    // lost and the file left behind.
    RemovePreview();
  } catch (const CZSiteManagerException&) {
    ShowInPreview(CString(kRevertBlankPage));
    return;
  }
  copyAddress_.Empty();
  selected_ = index;
  if (index < 0 || index >= VersionCount()) {
    if (previewShown_) ShowInPreview(CString(kRevertBlankPage));
    return;
  }
  // Recorded even when the preview is hidden, since Revert needs the address and not the download.
  copyAddress_ = versions_[index].url;
  if (previewShown_ && browser_) {
    try {
      // The download's address is set before the fetch, so RemovePreview can clean up after a
      // fetch that failed partway. Such a failure shows the blank page.
      CZSiteManager::GetPreviewURL(copyAddress_, previewDownload_);
      previewAddress_ = sites.FetchRollbackPreview(copyAddress_, previewDownload_);
    } catch (const CZSiteManagerException&) {
      previewAddress_.Empty();
    }
    ShowInPreview(previewAddress_.IsEmpty() ? CString(kRevertBlankPage) : previewAddress_);
  }
  if (focus) ::SetFocus(focus);
}

void RevertDialog::ShowInPreview(const CString& address) {
  // The listener must know the new address before navigation begins, or it would refuse the
  // dialog's own request.
  if (listener_) listener_->Expect(address);
  if (browser_) browser_->Navigate(address, 0);
}

void RevertDialog::OnHelp() { ShowDialogHelp(kRevertHelpTopic, kHelpContextCommand); }

// Can be called repeatedly: an empty previewDownload_ means there is nothing to do. The address is
// cleared after a successful delete or a not-found answer; any other failure keeps it, so a later
// call tries again.
void RevertDialog::RemovePreview() {
  previewAddress_.Empty();
  if (previewDownload_.IsEmpty()) return;
  try {
    CZSiteManager::GetInstance().DeleteItem(previewDownload_, kLocationLocal, false);
  } catch (const CZSiteManagerException& failure) {
    // A download that never arrived leaves nothing to remove.
    if (failure.code != kSMNotFound) throw;
  }
  previewDownload_.Empty();
}

void RevertDialog::ClosePreviewState() {
  listener_.reset();
  RemovePreview();
}

// Works as two moves with a way back: the live page goes to keptLive, then the chosen copy goes to
// the page's address. If the second move fails, keptLive is moved back.
bool RevertDialog::RestoreChosenCopy() {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  CString keptLive;
  if (!sites.MoveToRollbackCopy(pageAddress_, kLocationLive, &keptLive)) return false;
  bool moved = false;
  try {
    moved = sites.MoveItem(copyAddress_, pageAddress_, kLocationLive) != 0;
  } catch (const CZSiteManagerException&) {
    // The page is put back before the exception goes on, so OnRevert can report the original
    // failure.
    if (!keptLive.IsEmpty()) sites.MoveItem(keptLive, pageAddress_, kLocationLive);
    throw;
  }
  if (!moved && !keptLive.IsEmpty()) sites.MoveItem(keptLive, pageAddress_, kLocationLive);
  return moved;
}

void RevertDialog::OnRevert() {
  if (list_.GetSelectedCount() == 0) {
    CString text;
    AfxMessageBox(GetLocalizedString(text, u"sitemanager/revert dialog/revert info no selection").GetString(), MB_OK);
    return;
  }
  NotificationScope notice(QVVerIR::URI(pl::ToUtf8(pageAddress_.View())), kRevertRollBackNotice, false);
  // Leaves the dialog open with its buttons enabled and the page untouched.
  if (notice.QueueResult() == kNotificationServerFailed) return;
  // Blocks a second Revert or a Cancel while the moves are under way.
  for (const int id : {kRevertButton, static_cast<int>(IDCANCEL)}) ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
  try {
    // If the preview's download cannot be removed, this throws and the live page is not touched.
    ClosePreviewState();
    if (!copyAddress_.IsEmpty()) {
      if (RestoreChosenCopy()) notice.Send();
    }
  } catch (const CZSiteManagerException& failure) {
    if (!failure.message.IsEmpty()) AfxMessageBox(failure.message, MB_OK, 0);
  }
  // Runs after success and failure alike, while pageAddress_ is still set.
  if (afterRevert_) afterRevert_();
  pageAddress_.Empty();
  EndDialog(IDOK);
}

// Catching the failure here lets the dialog close anyway; previewDownload_ is kept, so the
// destructor tries the removal once more.
void RevertDialog::OnCancel() {
  try {
    ClosePreviewState();
  } catch (const CZSiteManagerException& failure) {
    // The preview's download could not be removed: the user learns which
    // file is left.
    if (!failure.message.IsEmpty()) AfxMessageBox(failure.message, MB_OK, 0);
  }
  CorvelDialog::OnCancel();
}
