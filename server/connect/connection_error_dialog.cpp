/*
 * Tells the user of a connection problem in a short message, with details that open below it, and
 * lays the dialog out again from measured text heights at each switch. OnInitDialog fills in the
 * texts and ends collapsed; the details button then alternates between Collapse and Expand. Both
 * finish in PlaceButtons, which moves the button row and sets the dialog's height. Expand builds
 * on the message rectangle that Collapse sized, so Collapse has to run first.
 */
#include "server/connect/connection_error_dialog.h"

#include <algorithm>

#include "foundation/config/app_folders.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/shell/shell_execute.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/base/dialog_geometry.h"

namespace {

constexpr int kButtonGap = 20;
constexpr int kDetailsGap = 12;
constexpr int kBottomMargin = 20;
constexpr int kButtons[] = {IDOK, IDCANCEL, CZConnectionErrorDialog::kHelpId,
                            CZConnectionErrorDialog::kDetailsButtonId};

// Without a parent the program's main window is used; the result is still null when there is no
// application object or it has no main window.
CWnd* MainFrameOr(CWnd* parent) {
  if (parent) return parent;
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZConnectionErrorDialog, CorvelDialog)
ON_COMMAND(kDetailsButtonId, OnDetails)
ON_COMMAND(kHelpId, OnHelp)
ON_COMMAND(IDHELP, OnHelp)
END_MESSAGE_MAP()

CZConnectionErrorDialog::CZConnectionErrorDialog(CWnd* parent, const CString& message, const CString& details, int kind)
    : CorvelDialog(kTemplate, MainFrameOr(parent)), message_(message), details_(details), kind_(kind) {}

BOOL CZConnectionErrorDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  SetDlgItemText(kMessageId, message_);
  SetDlgItemText(kDetailsId, details_);
  if (kind_ == kQuestionKind) {
    CString yes, no;
    SetDlgItemText(IDOK, GetLocalizedString(yes, u"czWinMessageBox/Yes"));
    SetDlgItemText(IDCANCEL, GetLocalizedString(no, u"czWinMessageBox/No"));
  }
  Collapse();
  return TRUE;
}

void CZConnectionErrorDialog::Collapse() {
  detailsShown_ = false;
  ::ShowWindow(::GetDlgItem(m_hWnd, kDetailsId), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kSeparatorId), SW_HIDE);
  const RECT message = dialog_geometry::ItemRect(m_hWnd, kMessageId);
  const int height = dialog_geometry::MeasuredTextHeight(m_hWnd, kMessageId, message_);
  dialog_geometry::SizeItem(m_hWnd, kMessageId, message.right - message.left, height);
  // A message at top 10 that measures 40 high puts the buttons at 10 + 40 + 20 = 70.
  PlaceButtons(message.top + height + kButtonGap);
  EndCaptionWith(u">>");
}

void CZConnectionErrorDialog::Expand() {
  detailsShown_ = true;
  const RECT message = dialog_geometry::ItemRect(m_hWnd, kMessageId);
  const RECT separator = dialog_geometry::ItemRect(m_hWnd, kSeparatorId);
  const int separatorTop = message.bottom + kDetailsGap;
  dialog_geometry::PlaceItem(m_hWnd, kSeparatorId, separator.left, separatorTop);
  const RECT details = dialog_geometry::ItemRect(m_hWnd, kDetailsId);
  // The separator was measured before its move, which leaves its height as it was. With the
  // message ending at 50 and a separator 2 high, separatorTop is 62 and the details start at 62 +
  // 2 + 12 = 76.
  const int detailsTop = separatorTop + (separator.bottom - separator.top) + kDetailsGap;
  const int detailsHeight = dialog_geometry::MeasuredTextHeight(m_hWnd, kDetailsId, details_);
  dialog_geometry::PlaceItem(m_hWnd, kDetailsId, details.left, detailsTop);
  dialog_geometry::SizeItem(m_hWnd, kDetailsId, details.right - details.left, detailsHeight);
  ::ShowWindow(::GetDlgItem(m_hWnd, kSeparatorId), SW_SHOW);
  ::ShowWindow(::GetDlgItem(m_hWnd, kDetailsId), SW_SHOW);
  PlaceButtons(detailsTop + detailsHeight + kDetailsGap);
  EndCaptionWith(u"<<");
}

void CZConnectionErrorDialog::PlaceButtons(int top) {
  int bottom = top;
  for (int id : kButtons) {
    const RECT r = dialog_geometry::ItemRect(m_hWnd, id);
    dialog_geometry::PlaceItem(m_hWnd, id, r.left, top);
    // The tallest button decides: at top 70, heights of 23 and 25 give a bottom of 95 and a client
    // height of 115.
    bottom = std::max<int>(bottom, top + (r.bottom - r.top));
  }
  dialog_geometry::SetClientHeight(m_hWnd, bottom + kBottomMargin);
}

void CZConnectionErrorDialog::EndCaptionWith(const char16_t* mark) {
  CString caption;
  GetDlgItemText(kDetailsButtonId, caption);
  // Drops as many characters as a mark has, so a caption ending in >> ends in << afterwards. One
  // shorter than two characters is kept whole and the mark added.
  if (caption.GetLength() >= 2) caption = caption.Left(caption.GetLength() - 2);
  SetDlgItemText(kDetailsButtonId, caption + mark);
}

void CZConnectionErrorDialog::OnDetails() {
  if (detailsShown_) {
    Collapse();
  } else {
    Expand();
  }
}

void CZConnectionErrorDialog::OnHelp() {
  const CString page = GetAppConfigurationFolder() + u"3.00PatchHelp\\ssh_host_key_change.html";
  ::ShellExecute(m_hWnd, u"open", page, nullptr, nullptr, SW_SHOWNORMAL);
}
