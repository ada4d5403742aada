/*
 * Reports nested site operations in one modeless dialog, driven by calls from the busy thread.
 * BeginOperation and EndOperation keep a depth count; the outermost start sets a delay that
 * ShowIfDue checks, and ShowNow creates the window and disables the others. File name and progress
 * are remembered without a window and applied once there is one. IsCancelled pumps messages so
 * that a click can reach OnCancel, which records the wish without closing. An ending operation
 * closes through OnTimer, which may put this off until the dialog is active again.
 */
#include "siteviews/shared/status/site_status_dialog.h"

#include <algorithm>
#include <climits>

#include "foundation/desktop/modal_state.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/win_app.h"
#include "platform/afx/window_dc.h"
#include "platform/base/time/clock.h"
#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/progress_bar.h"
#include "platform/dlg/ddx.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/utilities/message_pump.h"
#include "shell/controls/services/window_text_safe.h"
#include "siteviews/shared/status/center_over.h"

namespace {

constexpr int kFileNameMargin = 20;
constexpr int kLongestCaption = 1023;

// Shared by every instance: the progress throttle, and the one record of the
// windows disabled by whichever dialog showed first.
DWORD lastProgressTick = 0;
// Lets the very first report through, when lastProgressTick holds no real time yet.
bool anyProgressShown = false;
// Being non-null also serves as the sign that the windows are disabled already, so they are not
// disabled twice.
std::unique_ptr<ModalWindowState> disabledWindows;

// Unsigned, so that the difference stays right across the tick wrap.
DWORD Elapsed(DWORD since) { return ::GetTickCount() - since; }

void WaitCursor(int code) {
  if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(code);
}

// The suffix must be four characters long, as exactly four are cut from the text.
bool EndsWithNoCase(const CString& text, const char16_t* suffix) { return text.Right(4).CompareNoCase(suffix) == 0; }

// Lock files and design notes are bookkeeping the user does not ask for.
bool NamesBookkeeping(const CString& text) { return text.Find(u".lck", 1) > 0 || text.Find(u".qno", 1) > 0; }

RECT ScreenRectOf(CWnd* dialog, int id) {
  RECT r{};
  if (CWnd* item = dialog->GetDlgItem(id)) item->GetWindowRect(&r);
  return r;
}

// Moves a control to the top edge, keeping its left edge and size.
void MoveTopTo(CWnd* dialog, int id, int screenTop) {
  CWnd* item = dialog->GetDlgItem(id);
  if (!item) return;
  RECT r{};
  item->GetWindowRect(&r);
  POINT at{r.left, screenTop};
  dialog->ScreenToClient(&at);
  item->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

IMPLEMENT_DYNCREATE(CSiteStatusDialog, CDialog)

BEGIN_MESSAGE_MAP(CSiteStatusDialog, CDialog)
ON_WM_TIMER()
ON_MESSAGE(WM_ACTIVATE, OnActivateMessage)
END_MESSAGE_MAP()

CSiteStatusDialog::CSiteStatusDialog() : CDialog(kSiteStatusTemplate, nullptr) {}

CSiteStatusDialog::~CSiteStatusDialog() {
  message_.Leave();
  // Going through Close also gives the other windows back, which destroying the window alone would
  // not do.
  if (m_hWnd) Close();
}

void CSiteStatusDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kSiteStatusProgressId, progress_);
}

void CSiteStatusDialog::BeginOperation(UINT delaySeconds, CWnd* owner, const char16_t* caption) {
  depth_ = std::max(depth_, 0) + 1;
  if (m_hWnd) {
    // An operation that ended just before may have left the close timer running; it would take the
    // window away from this one.
    KillTimer(kSiteStatusCloseTimer);
    owner_ = owner;
    caption_ = caption ? CString(caption) : CString();
    ShowNow();
    return;
  }
  if (delaySeconds == 0) {
    owner_ = owner;
    caption_ = caption ? CString(caption) : CString();
    ShowNow();
    return;
  }
  // A nested start keeps the outer delay running. With 3 seconds begun at tick 10000, a nested
  // call at 12000 changes nothing and the dialog is still due at 13000.
  if (depth_ <= 1) {
    delaySeconds_ = delaySeconds;
    delayStart_ = ::GetTickCount();
    owner_ = owner;
    caption_ = caption ? CString(caption) : CString();
    WaitCursor(1);
  }
  ShowIfDue();
}

void CSiteStatusDialog::ShowIfDue() {
  if (depth_ > 0 && shownAt_ == 0 && Elapsed(delayStart_) >= delaySeconds_ * 1000) ShowNow();
}

void CSiteStatusDialog::ShowNow() {
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->GetMainWnd() : nullptr;
  // Windows hides the windows owned by a minimised one, so the dialog could stay unseen if the
  // main window were not restored.
  if (main && main->m_hWnd && ::IsIconic(main->m_hWnd)) main->ShowWindow(SW_RESTORE);
  // Remembers whether this very call disabled the windows, so that a failed Create undoes its own
  // work and not that of an earlier show.
  const bool entered = !disabledWindows;
  if (entered) {
    disabledWindows = std::make_unique<ModalWindowState>();
    disabledWindows->Enter(nullptr);
    SetDefaultModalOwner(this, true);
  }
  // The template holds a common control.
  InitCommonControls();
  if (!m_hWnd && !Create(kSiteStatusTemplate, owner_)) {
    if (entered) {
      ClearDefaultModalOwner(this);
      disabledWindows->Leave(false);
      disabledWindows.reset();
    }
    return;
  }
  // 0 means "not shown": a show at tick 0 counts from the next tick.
  shownAt_ = std::max<DWORD>(::GetTickCount(), 1);
  SetFileName(fileName_);
  SetDetailText(CString());
  // Calls ApplyProgress directly because SetProgress could drop the update as too early. Before
  // any report both values are -1, which shows the running block.
  ApplyProgress(lastPosition_, lastRange_);
  WaitCursor(-1);
  EnableCancel(true);
  ShowWindow(SW_SHOW);
  EnableWindow(TRUE);
  ::SetActiveWindow(m_hWnd);
}

BOOL CSiteStatusDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Reset when a window is created, not on each show, so a nested start does not wipe out a cancel
  // of the operation around it.
  cancelled_ = FALSE;
  // The size must be final before CenterOver, or the growth would push the dialog off centre.
  FitFileNameText();
  CenterOver(this, owner_);
  if (!caption_.IsEmpty()) SetWindowText(caption_);
  return TRUE;
}

// A long file name wraps onto more lines: the text grows and what lies
// below it moves down by as much, keeping the template's gaps.
void CSiteStatusDialog::FitFileNameText() {
  CWnd* text = GetDlgItem(kSiteStatusFileNameId);
  if (!text) return;
  const RECT name = ScreenRectOf(this, kSiteStatusFileNameId);
  const RECT detail = ScreenRectOf(this, kSiteStatusDetailId);
  const RECT bar = ScreenRectOf(this, kSiteStatusProgressId);
  const RECT cancel = ScreenRectOf(this, IDCANCEL);
  // The gaps are taken before anything moves. Those of the bar and the Cancel button both count
  // from the detail line's bottom, so the two keep their places relative to each other.
  const int detailGap = detail.top - name.bottom;
  const int barGap = bar.top - detail.bottom;
  const int cancelGap = cancel.top - detail.bottom;

  RECT measured{0, 0, name.right - name.left, 0};
  {
    CClientDC dc(text);
    CFont* font = UIFontTable::Instance().GetFont(0, 0);
    CFont* former = font ? dc.SelectObject(font) : nullptr;
    dc.DrawText(fileName_.GetString(), fileName_.GetLength(), &measured, DT_CALCRECT | DT_WORDBREAK);
    if (former) dc.SelectObject(former);
  }
  // With a control 20 high and text measuring 48, wanted is 68. The detail line, the bar and
  // Cancel each move down by 48, and the dialog grows by the same 48.
  const int wanted = measured.bottom - measured.top + kFileNameMargin;
  if (name.bottom - name.top > wanted) return;
  text->SetWindowPos(nullptr, 0, 0, name.right - name.left, wanted, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int detailTop = name.top + wanted + detailGap;
  MoveTopTo(this, kSiteStatusDetailId, detailTop);
  const int detailBottom = detailTop + (detail.bottom - detail.top);
  MoveTopTo(this, kSiteStatusProgressId, detailBottom + barGap);
  MoveTopTo(this, IDCANCEL, detailBottom + cancelGap);
  const int moved = detailBottom + cancelGap - cancel.top;
  RECT window{};
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top + moved,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSiteStatusDialog::SetFileName(const CString& text) {
  // Such a name is not even stored, so the previous file name stays on screen and in fileName_.
  if (NamesBookkeeping(text)) return;
  fileName_ = text;
  CWnd* control = m_hWnd ? GetDlgItem(kSiteStatusFileNameId) : nullptr;
  if (!control) return;
  CString shown;
  GetWindowTextSafe(control, shown);
  // Comparing with what the control shows saves a repaint when the same name is reported again.
  if (shown == text) return;
  control->SetWindowText(text);
  RepaintNow();
}

void CSiteStatusDialog::SetDetailText(CString text) {
  // A text that is nothing but a suffix is shown as it is. A longer one loses a final ".new":
  // "page.htm.new" becomes "page.htm".
  if (text.GetLength() > 4) {
    if (EndsWithNoCase(text, u".lck") || EndsWithNoCase(text, u".qno")) return;
    if (EndsWithNoCase(text, u".new")) text = text.Left(text.GetLength() - 4);
  }
  CWnd* control = m_hWnd ? GetDlgItem(kSiteStatusDetailId) : nullptr;
  if (!control) return;
  CString shown;
  GetWindowTextSafe(control, shown);
  if (shown == text) return;
  control->SetWindowText(text);
  RepaintNow();
}

void CSiteStatusDialog::SetProgress(int64_t position64, int64_t range64) {
  // The bar counts in 32 bits: files beyond that are shown in coarser steps.
  while (range64 > INT_MAX) {
    // Halving both keeps their ratio. A range of 6,000,000,000 at position 3,000,000,000 takes two
    // rounds and ends as 1,500,000,000 and 750,000,000. A range of -1 never enters the loop.
    range64 /= 2;
    position64 /= 2;
  }
  const int position = static_cast<int>(position64);
  const int range = static_cast<int>(range64);
  // Stored before the throttle, so a later ShowNow starts from the newest position even if this
  // report is dropped.
  lastPosition_ = position;
  // Within 400 ms a report is dropped if the range is unchanged; a new range passes at once.
  if (anyProgressShown && range == lastRange_ && Elapsed(lastProgressTick) < kSiteStatusProgressEveryMs) return;
  anyProgressShown = true;
  lastProgressTick = ::GetTickCount();
  lastRange_ = range;
  ApplyProgress(position, range);
}

void CSiteStatusDialog::ApplyProgress(int position, int range) {
  if (!m_hWnd || !progress_.m_hWnd) return;
  bool changed = false;
  if (range == -1) {
    if (progress_.IsRunning()) {
      // The thread is busy: one tick of the moving block is let through.
      MSG msg;
      if (::PeekMessage(&msg, progress_.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) ::DispatchMessageW(&msg);
    } else {
      progress_.SetRunning(true);
    }
  } else {
    if (progress_.IsRunning()) progress_.SetRunning(false);
    // With FALSE the message returns the upper limit, the lower one being 0 here.
    const LRESULT upper = progress_.SendMessage(PBM_GETRANGE, FALSE, 0);
    if (upper != range) {
      progress_.SetRange32(0, range);
      changed = true;
    }
    if (progress_.GetPos() != position) {
      progress_.SetPos(position);
      changed = true;
    }
  }
  // Dispatching a message above can run other window code, so the window is tested again before
  // use.
  if (!m_hWnd) return;
  if (!(progress_.GetStyle() & WS_VISIBLE)) progress_.ShowWindow(SW_SHOW);
  if (changed) RepaintNow();
}

void CSiteStatusDialog::HideProgress() {
  if (!m_hWnd || !progress_.m_hWnd) return;
  progress_.ShowWindow(SW_HIDE);
  RepaintNow();
}

bool CSiteStatusDialog::IsCancelled() {
  if (cancelled_) return true;
  // The operation holds the thread, so a click on Cancel is handled only when messages are pumped
  // here. OnCancel then runs inside this call, and the flag is read again after it.
  if (m_hWnd && IsWindowVisible()) PumpWaitingMessages(FALSE, 0);
  return cancelled_ != FALSE;
}

// The base class is not called, so the window stays up until the operation asks IsCancelled and
// ends. The range of -1 replaces the bar with the running block.
void CSiteStatusDialog::OnCancel() {
  EnableCancel(false);
  cancelled_ = TRUE;
  CString cancelling;
  cancelling.LoadString(kSiteStatusCancellingText);
  SetFileName(cancelling);
  SetProgress(-1, -1);
}

void CSiteStatusDialog::EndOperation(bool closeNow) {
  --depth_;
  if (depth_ <= 0 && m_hWnd) {
    if (closeNow) {
      // Checks for exactly zero, so an end without a matching start does not close the window
      // here.
      if (depth_ == 0) OnTimer(kSiteStatusCloseTimer);
    } else {
      // A dialog shown for 300 ms gets a timer of 700 ms to fill its second; one shown for 1500 ms
      // closes after 100 ms. The short wait lets a following operation take over the same window.
      const DWORD elapsed = Elapsed(shownAt_);
      SetTimer(kSiteStatusCloseTimer,
               elapsed < kSiteStatusLeastShownMs ? kSiteStatusLeastShownMs - elapsed : kSiteStatusCloseAfterMs,
               nullptr);
      EnableCancel(false);
    }
    shownAt_ = 0;
  }
  if (depth_ < 0) depth_ = 0;
  WaitCursor(-1);
}

void CSiteStatusDialog::OnTimer(UINT_PTR id) {
  // A box the operation raised over the dialog keeps it up until the box
  // is gone and the dialog active again.
  if (m_hWnd) {
    const HWND active = ::GetActiveWindow();
    // Looks for a window that the dialog owns, or failing an owner, one that has it as parent.
    HWND above = active ? ::GetWindow(active, GW_OWNER) : nullptr;
    if (active && !above) above = ::GetParent(active);
    if (above == m_hWnd) {
      KillTimer(kSiteStatusCloseTimer);
      // The timer is stopped and this flag stands in for it: OnActivateMessage resumes the close
      // when the dialog becomes active.
      closeDeferred_ = TRUE;
      return;
    }
  }
  if (id == kSiteStatusCloseTimer && m_hWnd) Close();
}

void CSiteStatusDialog::Close() {
  KillTimer(kSiteStatusCloseTimer);
  // The other windows are released before the dialog is destroyed. Were they still disabled,
  // Windows could hand the activation to another program.
  if (disabledWindows) {
    ClearDefaultModalOwner(this);
    disabledWindows->Leave(true);
    disabledWindows.reset();
  }
  DestroyWindow();
  cancelled_ = FALSE;
}

LRESULT CSiteStatusDialog::OnActivateMessage(WPARAM wParam, LPARAM) {
  // Default handling comes first, because the deferred close below may destroy the window.
  const LRESULT result = Default();
  if (LOWORD(wParam) == WA_ACTIVE && closeDeferred_) {
    // Cleared before the call, since OnTimer may have to defer the close again and set it anew.
    closeDeferred_ = FALSE;
    OnTimer(kSiteStatusCloseTimer);
  }
  return result;
}

void CSiteStatusDialog::CloseIfIdle() {
  // Takes the way through OnTimer instead of calling Close, so a box above the dialog still holds
  // it open.
  if (depth_ == 0 && m_hWnd) OnTimer(kSiteStatusCloseTimer);
}

CString CSiteStatusDialog::GetCaption() const {
  // Without a window the stored caption answers; otherwise the live title does, cut to 1023
  // characters.
  if (!m_hWnd) return caption_;
  CString title;
  GetWindowText(title);
  return title.Left(kLongestCaption);
}

void CSiteStatusDialog::SetCaption(const CString& caption) {
  caption_ = caption;
  if (m_hWnd) SetWindowText(caption);
}

void CSiteStatusDialog::ShowMessage(const CString& caption, const CString& text) {
  message_.Enter(this, caption, text);
}

void CSiteStatusDialog::RestoreMessage() { message_.Leave(); }

void CSiteStatusDialog::RepaintNow() {
  // UpdateWindow paints at once. Invalidating alone would wait for the message loop, which a busy
  // operation does not reach.
  Invalidate(FALSE);
  UpdateWindow();
}

void CSiteStatusDialog::EnableCancel(bool enable) {
  if (CWnd* cancel = m_hWnd ? GetDlgItem(IDCANCEL) : nullptr) cancel->EnableWindow(enable ? TRUE : FALSE);
}
