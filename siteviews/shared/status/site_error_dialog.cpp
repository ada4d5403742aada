/*
 * Runs the modal error dialog and turns its end into a button id. OnInitDialog first fits the
 * message, then sets up buttons, number and timer from the flags, and picks the default button
 * together with the answer OnTimer will give. The buttons and the timer both finish through
 * EndDialog, so the caller cannot tell a time-out from a press of the default button.
 * SiteErrorDialogAsker wraps this for callers that hold a request.
 */
#include "siteviews/shared/status/site_error_dialog.h"

#include "platform/afx/window_dc.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_pos.h"

namespace {

// The controls below the message keep their place under it.
constexpr int kBelowMessage[] = {IDOK, IDRETRY, IDCANCEL, kSiteErrorNumberId, kSiteErrorNumberLabelId};

// The two corners are converted one after the other, each as a POINT laid over two neighbouring
// fields of the RECT.
RECT ClientRectOf(CWnd* dialog, CWnd* item) {
  RECT r{};
  item->GetWindowRect(&r);
  dialog->ScreenToClient(reinterpret_cast<POINT*>(&r.left));
  dialog->ScreenToClient(reinterpret_cast<POINT*>(&r.right));
  return r;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSiteErrorDialog, CorvelDialog)
ON_COMMAND(IDOK, OnOKButton)
ON_COMMAND(IDRETRY, OnRetryButton)
ON_WM_TIMER()
END_MESSAGE_MAP()

CSiteErrorDialog::CSiteErrorDialog(const CString& message, int number, int flags, const char16_t* okText,
                                   const char16_t* cancelText, int timeout, CWnd* parent)
    : CorvelDialog(kSiteErrorTemplate, ActiveWindowOr(parent)),
      message_(message),
      okText_(okText ? CString(okText) : CString()),
      cancelText_(cancelText ? CString(cancelText) : CString()),
      number_(number),
      flags_(flags),
      timeout_(timeout) {}

BOOL CSiteErrorDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  FitMessage();
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* retry = GetDlgItem(IDRETRY);
  if (flags_ & kErrorFirstButtonGiven) {
    if (ok) {
      // An empty caption leaves the template's own text on the button.
      if (!okText_.IsEmpty()) ok->SetWindowText(okText_);
      ok->SetFocus();
    }
    SetDefID(IDOK);
  } else {
    if (ok) {
      ok->ShowWindow(SW_HIDE);
      ok->ModifyStyle(BS_DEFPUSHBUTTON, 0);
    }
    if (retry) {
      retry->ModifyStyle(0, BS_DEFPUSHBUTTON);
      retry->SetFocus();
    }
    SetDefID(IDRETRY);
    // The time-out follows the default button; without this line it would keep its starting value,
    // IDOK.
    timeoutResult_ = IDRETRY;
  }
  // OK takes over the place and size of the hidden Retry button, so no gap is left. Retry's
  // rectangle is read after FitMessage and so already includes any shift.
  if (!(flags_ & kErrorMiddleButton) && retry) {
    retry->ShowWindow(SW_HIDE);
    if (ok) {
      const RECT place = ClientRectOf(this, retry);
      ok->SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if ((flags_ & kErrorThirdButtonGiven) && !cancelText_.IsEmpty()) {
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText(cancelText_);
  }
  // Zero is a number to show; a negative one hides both the number and its label.
  if (number_ < 0) {
    for (int id : {kSiteErrorNumberLabelId, kSiteErrorNumberId})
      if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
  } else {
    SetDlgItemText(kSiteErrorNumberId, pl::Format(u"%d", number_).GetString());
  }
  if (timeout_ >= 0) SetTimer(kSiteErrorTimer, static_cast<UINT>(timeout_), nullptr);
  // FALSE tells the dialog manager to leave the focus where SetFocus put it above.
  return FALSE;
}

// A message longer than the control makes the dialog taller by the extra
// height, the buttons staying below it.
void CSiteErrorDialog::FitMessage() {
  CWnd* text = GetDlgItem(kSiteErrorMessageId);
  if (!text) return;
  const RECT place = ClientRectOf(this, text);
  RECT measured{0, 0, place.right - place.left, 0};
  {
    CClientDC dc(text);
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(text->SendMessage(WM_GETFONT));
    const HGDIOBJ former = font ? dc.SelectObject(font) : nullptr;
    // DT_CALCRECT draws nothing and extends the rectangle downwards to fit the wrapped text. A
    // very long word may also widen it, so just the height is used below.
    dc.DrawText(message_.GetString(), message_.GetLength(), &measured, DT_CALCRECT | DT_WORDBREAK);
    if (former) dc.SelectObject(former);
  }
  // A control 40 pixels high with text measuring 100 gives 60: the text, the dialog and the
  // controls below all follow by 60. Zero or less leaves the template's layout.
  const int extra = (measured.bottom - measured.top) - (place.bottom - place.top);
  if (extra > 0) {
    text->SetWindowPos(nullptr, 0, 0, place.right - place.left, measured.bottom - measured.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT window{};
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top + extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int id : kBelowMessage) {
      CWnd* item = GetDlgItem(id);
      if (!item) continue;
      const RECT r = ClientRectOf(this, item);
      item->SetWindowPos(nullptr, r.left, r.top + extra, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  text->SetWindowText(message_);
}

void CSiteErrorDialog::OnTimer(UINT_PTR id) {
  if (id == kSiteErrorTimer) {
    // A window timer repeats until killed, so it is stopped before the dialog ends.
    KillTimer(kSiteErrorTimer);
    EndDialog(timeoutResult_);
    return;
  }
  CorvelDialog::OnTimer(id);
}

int SiteErrorDialogAsker::Show(const SiteErrorRequest& request) {
  CSiteErrorDialog dialog(request.text, request.count, request.options,
                          request.firstButton.IsEmpty() ? nullptr : request.firstButton.GetString(),
                          request.thirdButton.IsEmpty() ? nullptr : request.thirdButton.GetString(),
                          request.dismissAfterMs, nullptr);
  // DoModal gives -1 when the dialog cannot be created, while the button ids are positive, so the
  // sign tells them apart.
  const INT_PTR answer = dialog.DoModal();
  // A dialog that cannot be made answers as its time-out would.
  return answer < 0 ? DefaultSiteErrorAnswer(request.options) : static_cast<int>(answer);
}
