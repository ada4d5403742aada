/*
 * Runs the progress window as a view of the entry stack. The first Push starts the clock and notes
 * the owner window, and the last Pop resets both. In between, Update picks the caption and bars,
 * shows the window once the delay is over and pumps the message queue, which is how a click on
 * Cancel arrives while the work holds the thread. Cancelling only sets flags on the entries; the
 * work has to ask for them.
 */
#include "shell/dialogs/progress/progress_dialog.h"

#include <algorithm>

#include "platform/afx/win_app.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/ddx.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/progress/progress.h"

namespace {

// Hot-key messages the window layer does not send, kept out all the same.
constexpr UINT kSetHotKeyMessage = 0x0032;
constexpr UINT kGetHotKeyMessage = 0x0033;
constexpr UINT kHotKeyMessage = 0x0312;

// The delay is counted on the tick count, so work that ends within its
// delay never shows, whatever fraction of a second it started at.
ULONGLONG NowMilliseconds() { return ::GetTickCount64(); }

// What the user does to the program: dropped while the dialog is not up,
// so nothing reaches windows the running work does not expect to change.
bool IsUserInput(UINT message) {
  switch (message) {
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_MOUSEACTIVATE:
    case kSetHotKeyMessage:
    case kGetHotKeyMessage:
    case WM_NCHITTEST:
    case WM_CAPTURECHANGED:
    case kHotKeyMessage: return true;
    default: break;
  }
  // In order: non-client mouse, keyboard, and client mouse messages up to the wheel.
  return (message >= 0x00A0 && message <= 0x00A9) || (message >= 0x0100 && message <= 0x0107) ||
         (message >= 0x0200 && message <= 0x020A);
}

// Refreshes can come 40 times a second, 25 ms apart; skipping equal text spares the controls a
// needless repaint.
void SetTextIfDifferent(CWnd& window, const CString& text) {
  CString current;
  window.GetWindowText(current);
  if (current != text) window.SetWindowText(text);
}

// Tests the control's own style bit, since IsWindowVisible is also false while the parent dialog
// is hidden.
void ShowIfHidden(CWnd& window) {
  if (!(window.GetStyle() & WS_VISIBLE)) window.ShowWindow(SW_SHOW);
}

}  // namespace

QVProgressDialog::QVProgressDialog() : CDialog(kTemplate, nullptr) {}

void QVProgressDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, kFirstBar, firstBar);
  DDX_Control(pDX, kSecondBar, secondBar);
  DDX_Control(pDX, kFirstText, firstText);
  DDX_Control(pDX, kSecondText, secondText);
  DDX_Control(pDX, kFirstPercent, firstPercent);
  DDX_Control(pDX, kSecondPercent, secondPercent);
}

BOOL QVProgressDialog::OnInitDialog() {
  // The base call runs DoDataExchange, which binds the controls used below, so it comes first.
  CDialog::OnInitDialog();
  ShowWindow(SW_HIDE);
  SetWindowText(u"");
  for (CWnd* label : {&firstText, &secondText, &firstPercent, &secondPercent}) label->SetWindowText(u"");
  for (CProgressCtrl* bar : {&firstBar, &secondBar}) {
    bar->SetRange32(0, 1);
    bar->SetPos(0);
  }
  return TRUE;
}

void QVProgressDialog::MarkAllCancelled() {
  for (QVProgress* entry : entries) entry->cancelled = true;
}

void QVProgressDialog::Push(QVProgress* entry) {
  if (entries.empty() && !started) {
    startTime = NowMilliseconds();
    started = true;
    for (QVProgress* e : entries) e->cancelled = false;
    HWND active = ::GetActiveWindow();
    // The dialog cannot be the window to return to after itself, so the main window takes its
    // place.
    if (active == m_hWnd) active = nullptr;
    if (!active) {
      if (CWnd* main = AfxGetMainWnd()) active = main->m_hWnd;
    }
    owner = active;
    if (waitCursor) {
      waitCursor->Restore();
    } else {
      // Held until the dialog shows or the last entry ends, whichever comes first.
      waitCursor = std::make_unique<WaitCursor>();
    }
  } else if (!entries.empty() && entries.back()->cancelled && !entries.back()->cancelSeen) {
    // Work nested after the click stops too, before anyone looked.
    entry->cancelled = true;
  }
  entries.push_back(entry);
}

void QVProgressDialog::Pop(QVProgress* entry) {
  const auto found = std::find(entries.begin(), entries.end(), entry);
  if (found == entries.end()) return;
  entries.erase(found);
  if (!entries.empty()) {
    // Update has no step that hides the window, so when a silent entry is on top again it has to
    // go away here.
    if (entries.back()->silent) HideProgressDialog();
    return;
  }
  startTime = 0;
  started = false;
  // A click held back during this work must not cancel the next one.
  cancelPending = false;
  // Hidden before owner is cleared, because Show gives the activation back to it.
  Show(SW_HIDE);
  waitCursor.reset();
  owner = nullptr;
}

void QVProgressDialog::HideGroup(const BarGroup& group) {
  group.bar->ShowWindow(SW_HIDE);
  group.text->ShowWindow(SW_HIDE);
  group.percent->ShowWindow(SW_HIDE);
}

void QVProgressDialog::Refresh(const BarGroup& group, const QVProgress& entry) {
  SetTextIfDifferent(*group.text, entry.text);
  int position = entry.position;
  int total = entry.total;
  // A total of zero or less shows as full, 1 of 1, and 7 of 5 shows as 5 of 5. A negative position
  // goes to the bar as it is and only the percentage is clamped: -3 of 4 is -75, shown as 0%.
  if (total <= 0) {
    total = 1;
    position = 1;
  } else if (total < position) {
    position = total;
  }
  group.bar->SetRange32(0, total);
  group.bar->SetPos(position);
  // Counted in 64 bits, because position * 100 overflows an int from 21,474,837 on.
  const int percent = std::clamp(static_cast<int>(static_cast<long long>(position) * 100 / total), 0, 100);
  CString label;
  label.Format(u"%d%%", percent);
  SetTextIfDifferent(*group.percent, label);
  ShowIfHidden(*group.bar);
  ShowIfHidden(*group.text);
  group.percent->ShowWindow(entry.showPercent ? SW_SHOW : SW_HIDE);
}

void QVProgressDialog::Update() {
  if (entries.empty() || !m_hWnd) return;
  if (shown) {
    const DWORD now = ::GetTickCount();
    // The first test lets an update through after the 32-bit tick count has wrapped. Returning
    // here skips the pumping as well, so messages wait for the next update that is due.
    if (now >= lastRefreshTick && now - lastRefreshTick < kRefreshMilliseconds) return;
    lastRefreshTick = now;
  }
  const int count = static_cast<int>(entries.size());
  int captionEntry = -1;
  int first = -1;
  // The outermost title and text win, but a silent entry that lacks one discards the choice made
  // below it: with A, a silent entry without texts, then X, first ends at 2.
  for (int i = 0; i < count; ++i) {
    const QVProgress& e = *entries[i];
    if (!e.title.IsEmpty()) {
      if (captionEntry < 0) captionEntry = i;
    } else if (e.silent) {
      captionEntry = -1;
    }
    if (!e.text.IsEmpty()) {
      if (first < 0) first = i;
    } else if (e.silent) {
      first = -1;
    }
  }
  int second = -1;
  // The second bar goes to the outermost secondary entry above the first, or else to the innermost
  // one. With A, B and C it is C; once B is secondary it is B.
  if (first >= 0) {
    for (int i = first + 1; i < count && second < 0; ++i) {
      if (entries[i]->secondary) second = i;
    }
    if (second < 0) second = count - 1;
    if (second == first) second = -1;
  }

  const BarGroup group1{&firstBar, &firstText, &firstPercent};
  const BarGroup group2{&secondBar, &secondText, &secondPercent};
  bool groupShown = false;
  if (first < 0 || entries[first]->text.IsEmpty()) {
    HideGroup(group1);
    HideGroup(group2);
  } else {
    Refresh(group1, *entries[first]);
    groupShown = true;
    if (second >= 0 && !entries[second]->text.IsEmpty()) {
      Refresh(group2, *entries[second]);
    } else {
      HideGroup(group2);
    }
  }
  CString caption;
  if (captionEntry >= 0) caption = entries[captionEntry]->title;
  if (caption.IsEmpty() && first >= 0) caption = entries[first]->title;
  if (caption.IsEmpty() && second >= 0) caption = entries[second]->title;
  SetTextIfDifferent(*this, caption);

  const bool somethingToShow = groupShown || !caption.IsEmpty();
  if (somethingToShow && first >= 0) {
    const int delay = entries[first]->showDelay;
    // Time runs from the start of the whole stack, so an entry with a delay of 3 pushed after 5
    // seconds of work has already met it.
    if (delay <= 0 || NowMilliseconds() - startTime >= static_cast<ULONGLONG>(delay) * 1000) Show(SW_SHOW);
  }
  // Pumping comes last, since a handler run from it may push or pop entries and make the indexes
  // above stale.
  PumpMessages();
}

void QVProgressDialog::PumpMessages() {
  MSG msg{};
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    // While hidden, input is removed without being dispatched; other messages still go through.
    if (!shown && IsUserInput(msg.message)) {
      ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
      continue;
    }
    if (CWinThread* thread = AfxGetThread()) {
      // False means the quit message was taken, so pumping stops.
      if (!thread->PumpMessage()) return;
      continue;
    }
    if (!::GetMessage(&msg, nullptr, 0, 0)) return;
    if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

void QVProgressDialog::Show(int command) {
  if (!m_hWnd) return;
  if (command == SW_HIDE) {
    if (!shown) return;
    shown = false;
    // The owner may be among the windows disabled meanwhile, so they are enabled before it is
    // activated.
    modalState.Leave(true);
    if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
    ShowWindow(SW_HIDE);
    EnableWindow(FALSE);
    return;
  }
  if (shown) return;
  if (owner && ::IsWindow(owner) && !IsWindowVisible()) {
    RECT around{};
    RECT own{};
    ::GetWindowRect(owner, &around);
    GetWindowRect(&own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // Half the difference in size centres the dialog: an owner at 100 that is 400 wide and a
    // dialog 300 wide give 150.
    SetWindowPos(nullptr, around.left + (around.right - around.left - width) / 2,
                 around.top + (around.bottom - around.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  waitCursor.reset();
  ShowWindow(SW_SHOW);
  modalState.Enter(this);
  EnableWindow(TRUE);
  ::SetActiveWindow(m_hWnd);
  shown = true;
  // Showing counts as a refresh, so the next one waits its 25 ms.
  lastRefreshTick = ::GetTickCount();
}

// Does not call the base handler, which would end the dialog.
void QVProgressDialog::OnCancel() {
  if (cancelEnabled) {
    MarkAllCancelled();
  } else {
    cancelPending = true;
  }
}

void QVProgressDialog::EnableCancel(bool enable) {
  cancelEnabled = enable;
  if (enable && cancelPending) {
    // The held click reaches the entries on the stack now, including those pushed after it.
    MarkAllCancelled();
    cancelPending = false;
  }
}
