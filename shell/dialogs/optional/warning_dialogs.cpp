/*
 * Fits, relabels and answers the program's optional message boxes. A notice is shrunk once, as it
 * starts, by the room its measured text leaves. A Yes/No question hides the template's Cancel and
 * puts a No button in its place, so that DoModal can tell No from a closed dialog; it skips the
 * window when an answer is already known and otherwise stores the one given. The help form turns
 * its Help commands into a numbered topic. The check box state and the remembered answer are
 * inherited and shared by these classes.
 */
#include "shell/dialogs/optional/warning_dialogs.h"

#include <algorithm>

#include "platform/dlg/control_styles.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_pos.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// GetWindowRect answers in screen coordinates, while child windows are placed in their parent's
// client coordinates; both corners are converted together.
RECT RectInDialog(HWND dialog, HWND item) {
  RECT r{};
  ::GetWindowRect(item, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Positive dx and dy move the item left and up. An item the template lacks is skipped, so a dialog
// without the check box or Cancel can be fitted too.
void MoveItem(HWND dialog, int id, int dx, int dy) {
  const HWND item = ::GetDlgItem(dialog, id);
  if (!item) return;
  const RECT r = RectInDialog(dialog, item);
  ::SetWindowPos(item, nullptr, r.left - dx, r.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The top left corner stays where it is, so the window gives way at its right and bottom edges.
void ShrinkWindow(HWND window, int dx, int dy) {
  RECT r{};
  ::GetWindowRect(window, &r);
  ::SetWindowPos(window, nullptr, 0, 0, r.right - r.left - dx, r.bottom - r.top - dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CorvelWarningDialog::CorvelWarningDialog(const CString& valueName, const CString& message, const CString& okText,
                                         const CString& cancelText, UINT templateId, CWnd* parent, BOOL fitTheMessage,
                                         BOOL rememberAnswer, int iconId, int pictureId)
    : CorvelOptionalDialog(valueName, message, okText, cancelText, templateId, parent, rememberAnswer, TRUE, iconId,
                           pictureId),
      fitTheMessage_(fitTheMessage) {}

CorvelWarningDialog::CorvelWarningDialog(const CString& valueName, const CString& message, UINT okTextId,
                                         UINT cancelTextId, UINT templateId, CWnd* parent, BOOL fitTheMessage,
                                         BOOL rememberAnswer, int iconId, int pictureId)
    : CorvelOptionalDialog(valueName, message, okTextId, cancelTextId, templateId, parent, rememberAnswer, TRUE, iconId,
                           pictureId),
      fitTheMessage_(fitTheMessage) {}

BOOL CorvelWarningDialog::OnInitDialog() {
  CorvelOptionalDialog::OnInitDialog();
  if (fitTheMessage_) FitMessage();
  return TRUE;
}

// Measures the message as DrawText would lay it out, takes the unused width and height, and
// removes the same amounts from the dialog and the message area so that the margins stay as
// designed.
void CorvelWarningDialog::FitMessage() {
  const HWND messageItem = ::GetDlgItem(m_hWnd, kOptionalMessageId);
  if (!messageItem || !::GetDlgItem(m_hWnd, IDOK)) return;
  const RECT place = RectInDialog(m_hWnd, messageItem);
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  CString text;
  GetWindowTextSafe(messageItem, text);
  RECT measured{0, 0, width, 0};
  const HDC dc = ::GetDC(m_hWnd);
  // A null font means the dialog uses the system font, which a fresh device context already has
  // selected, so nothing needs selecting then.
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
  // Lines at their natural width; wrapped only when wider than the area.
  ::DrawTextW(dc, text, text.GetLength(), &measured, DT_CALCRECT | DT_NOPREFIX);
  // The first measurement has overwritten the rectangle. It must be reset to the area's width,
  // because DT_WORDBREAK wraps at the width it is given.
  if (measured.right - measured.left > width) {
    measured = RECT{0, 0, width, 0};
    ::DrawTextW(dc, text, text.GetLength(), &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  if (previous) ::SelectObject(dc, previous);
  ::ReleaseDC(m_hWnd, dc);
  // Five pixels stay spare each way. A 180 by 32 text in a 300 by 60 area leaves 115 and 23, which
  // the limits below cut to 100 and 20.
  int widthSlack = width - (measured.right - measured.left) - 5;
  int heightSlack = height - (measured.bottom - measured.top) - 5;
  // One negative slack stops both directions: text 298 wide in a 300 area gives -3, and the height
  // is left alone as well.
  if (widthSlack < 0 || heightSlack < 0) return;
  widthSlack = std::min(widthSlack, kMaxWidthSlack);
  heightSlack = std::min(heightSlack, kMaxHeightSlack);
  ShrinkWindow(m_hWnd, widthSlack, heightSlack);
  ShrinkWindow(messageItem, widthSlack, heightSlack);
  // The check box only moves up, while OK and Cancel also follow the right edge.
  MoveItem(m_hWnd, kDoNotShowAgainId, 0, heightSlack);
  MoveItem(m_hWnd, IDOK, widthSlack, heightSlack);
  MoveItem(m_hWnd, IDCANCEL, widthSlack, heightSlack);
}

BEGIN_MESSAGE_MAP(CorvelYesNoWarningDialog, CorvelWarningDialog)
ON_COMMAND(IDNO, OnNo)
END_MESSAGE_MAP()

CorvelYesNoWarningDialog::CorvelYesNoWarningDialog(const CString& valueName, const CString& message,
                                                   const CString& yesText, const CString& noText, UINT templateId,
                                                   CWnd* parent, BOOL rememberAnswer, int iconId, int pictureId,
                                                   BOOL noIsFinal)
    : CorvelWarningDialog(valueName, message, yesText, noText, templateId, parent, FALSE, rememberAnswer, iconId,
                          pictureId),
      noIsFinal_(noIsFinal) {}

// The modal loop is CorvelDialog's, called by name, and the answer is stored here: IDYES as true
// and IDNO as false, the same mapping the first line reads back. Nothing is stored unless the box
// is ticked and the registry is enabled.
INT_PTR CorvelYesNoWarningDialog::DoModal() {
  if (AnswersUnseen()) return rememberedAnswer_ ? IDYES : IDNO;
  const INT_PTR result = CorvelDialog::DoModal();
  if (result != IDCANCEL && registryEnabled_ && doNotShowAgain_) StoreChoice(result == IDYES);
  return result;
}

// Cancel is hidden, not destroyed, and lends No its place, style and, if needed, its text. The
// constructor passes FALSE for fitting the message, so the base class has not moved it by then. A
// template without Cancel keeps just its Yes button.
BOOL CorvelYesNoWarningDialog::OnInitDialog() {
  CorvelWarningDialog::OnInitDialog();
  const HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
  if (!cancel) return TRUE;
  ::ShowWindow(cancel, SW_HIDE);
  const RECT place = RectInDialog(m_hWnd, cancel);
  // Cancel has just been hidden, so its style no longer holds WS_VISIBLE; the bit is put back and
  // a disabled state is dropped, or No would start unseen or unusable.
  const DWORD style = (static_cast<DWORD>(::GetWindowLongPtrW(cancel, GWL_STYLE)) | WS_VISIBLE) & ~WS_DISABLED;
  CString text = cancelText_;
  if (text.IsEmpty()) GetWindowTextSafe(cancel, text);
  if (!noButton_.Create(text, style, place, this, IDNO)) return TRUE;
  // A new control starts with the system font, so it is given the dialog's.
  noButton_.SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
  ::SetWindowPos(noButton_.m_hWnd, cancel, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Comes last, when No has its text, font and place in the tab order right after the hidden
  // Cancel.
  dialog_geometry::FitButtonRow(m_hWnd, {IDOK, IDNO});
  return TRUE;
}

// Ends with IDYES instead of IDOK, which is what DoModal compares against. If the data exchange
// fails, the dialog stays open; OnNo works the same way.
void CorvelYesNoWarningDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDYES);
}

void CorvelYesNoWarningDialog::OnNo() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDNO);
}

// The base class goes first, because the state of the tick is read after it. No is disabled only
// when noIsFinal_ and the tick are both set, and unticking enables it again. The button has no
// window when the template had no Cancel to replace.
void CorvelYesNoWarningDialog::OnDoNotShowAgain() {
  CorvelWarningDialog::OnDoNotShowAgain();
  if (noButton_.m_hWnd) noButton_.EnableWindow(!(noIsFinal_ && doNotShowAgain_));
}

BEGIN_MESSAGE_MAP(CorvelWarningHelpDialog, CorvelWarningDialog)
ON_COMMAND(kHelpCommandId, OnHelp)
ON_COMMAND(IDHELP, OnHelp)
ON_MESSAGE(kCommandHelpMessage, OnCommandHelp)
END_MESSAGE_MAP()

CorvelWarningHelpDialog::CorvelWarningHelpDialog(const CString& valueName, const CString& message,
                                                 const CString& okText, const CString& cancelText, UINT templateId,
                                                 CWnd* parent, BOOL rememberAnswer, BOOL registryEnabled, int iconId,
                                                 int pictureId, int helpTopic)
    : CorvelWarningDialog(valueName, message, okText, cancelText, templateId, parent, FALSE, rememberAnswer, iconId,
                          pictureId),
      helpTopic_(helpTopic) {
  // Runs after the base constructors, so these values replace whatever they set. Without the
  // registry the box starts unticked and the remembered answer is the positive one.
  registryEnabled_ = registryEnabled;
  if (!registryEnabled) {
    doNotShowAgain_ = FALSE;
    rememberedAnswer_ = TRUE;
  }
}

// The topic is an offset from the base: helpTopic_ 0x12 is asked for as 0x40012.
void CorvelWarningHelpDialog::OnHelp() {
  ShowDialogHelp(static_cast<DWORD>(helpTopic_) + kHelpTopicBase, kHelpContextCommand);
}

// Help asked for by message takes the same path as a Help command; the nonzero result tells the
// sender it was handled.
LRESULT CorvelWarningHelpDialog::OnCommandHelp(WPARAM, LPARAM) {
  OnHelp();
  return TRUE;
}
