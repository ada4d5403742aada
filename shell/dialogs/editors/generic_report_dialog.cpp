/*
 * Fills a template with the report's texts and swaps the template's edit for a control that shows
 * links. Modal and modeless use share this path and part at closing: a modal report ends through
 * the base class, while a modeless one destroys its window, and PostNcDestroy then deletes the
 * object.
 */
#include "shell/dialogs/editors/generic_report_dialog.h"

#include "foundation/drawing/ui_font_table.h"
#include "platform/dlg/control_styles.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"

namespace {

constexpr UINT kBringToTopMessage = WM_USER + 1;
constexpr int kGapBelowHeading = 5;

// The child's rectangle in the dialog's client coordinates, which is what MoveWindow and Create
// expect; its two corners are converted one at a time.
RECT ChildRect(CWnd& dialog, CWnd& child) {
  RECT place;
  child.GetWindowRect(&place);
  dialog.ScreenToClient(reinterpret_cast<POINT*>(&place.left));
  dialog.ScreenToClient(reinterpret_cast<POINT*>(&place.right));
  return place;
}

}  // namespace

// Does nothing unless the dialog has both buttons.
void MoveOKToCancel(CWnd& dialog) {
  CWnd* ok = dialog.GetDlgItem(IDOK);
  CWnd* cancel = dialog.GetDlgItem(IDCANCEL);
  if (!ok || !cancel) return;
  const RECT place = ChildRect(dialog, *cancel);
  cancel->ShowWindow(SW_HIDE);
  ok->MoveWindow(place);
}

BEGIN_MESSAGE_MAP(CorvelDialogGenericReport, CorvelHelpedDialog)
ON_MESSAGE(kBringToTopMessage, OnBringToTop)
END_MESSAGE_MAP()

CorvelDialogGenericReport::CorvelDialogGenericReport(UINT templateId, const ReportSpec& report, CWnd* parent,
                                                     BOOL modeless)
    : CorvelHelpedDialog(templateId, parent, 0), report_(report), modeless_(modeless) {
  // OnInitDialog runs inside this call, so the members it reads have to be initialised before it.
  // Overrides in a derived class would not be reached yet.
  if (modeless_) Create(templateId, m_pParentWnd);
}

BOOL CorvelDialogGenericReport::OnInitDialog() {
  CorvelHelpedDialog::OnInitDialog();
  CString text;
  if (report_.titleText && text.LoadString(report_.titleText)) SetWindowText(text);
  if (report_.headingText && text.LoadString(report_.headingText)) SetDlgItemText(kHeading, text);
  if (report_.okText != -1 && text.LoadString(static_cast<UINT>(report_.okText))) SetDlgItemText(IDOK, text);
  if (report_.cancelText != -1 && text.LoadString(static_cast<UINT>(report_.cancelText)))
    SetDlgItemText(IDCANCEL, text);
  // Has to follow the heading's text, because the placement depends on whether the heading is
  // empty.
  PlaceReportText();
  SetDlgItemText(kReportText, report_.text);
  if (reportText_) reportText_->SetLinkText(report_.text);
  report_.text = CString();  // the control holds it now
  if (modeless_ || !GetDlgItem(IDCANCEL)) MoveOKToCancel(*this);
  if (modeless_) PostMessage(kBringToTopMessage, 0, 0);
  ::MessageBeep(MB_OK);
  return TRUE;
}

// The report's own text control takes the template's edit's place, just
// below the heading (at its top when the heading is empty).
void CorvelDialogGenericReport::PlaceReportText() {
  CWnd* templateText = GetDlgItem(kTemplateText);
  if (!templateText) return;
  RECT place = ChildRect(*this, *templateText);
  if (CWnd* heading = GetDlgItem(kHeading)) {
    const RECT headingPlace = ChildRect(*this, *heading);
    CString headingText;
    heading->GetWindowText(headingText);
    const int top = headingText.IsEmpty() ? headingPlace.top : headingPlace.bottom + kGapBelowHeading;
    // Keeps the rectangle from turning over: a heading ending at 30 gives a top of 35, but an edit
    // ending at 32 limits it to 32.
    place.top = std::min<LONG>(top, place.bottom);
  }
  templateText->DestroyWindow();
  // The report may name pages and logs as links the user can follow.
  reportText_ = std::make_unique<CStaticHyperlink>(false, true);
  if (!reportText_->Create(u"", WS_CHILD | WS_VISIBLE, place, this, kReportText)) {
    reportText_.reset();
    return;
  }
  // A control made at run time does not get the template's font, so one is set here.
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    reportText_->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
}

LRESULT CorvelDialogGenericReport::OnBringToTop(WPARAM, LPARAM) {
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return 0;
}

void CorvelDialogGenericReport::OnOK() {
  if (modeless_) {
    // The object is deleted before this returns, so no member may be used after it.
    DestroyWindow();
  } else {
    CorvelHelpedDialog::OnOK();
  }
}

void CorvelDialogGenericReport::OnCancel() {
  if (modeless_) {
    DestroyWindow();
  } else {
    CorvelHelpedDialog::OnCancel();
  }
}

void CorvelDialogGenericReport::PostNcDestroy() {
  CorvelHelpedDialog::PostNcDestroy();
  // Has to be the last step, since the base class still works on the object.
  if (modeless_) delete this;
}
