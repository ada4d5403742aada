/*
 * Shows the version history of one draft: a list of senders and dates, with the comment and
 * recipients of the selected row below it. ShowDocumentTracking finds the metadata and runs the
 * dialog on a copy. OnInitDialog fills the list from the last version to the first, and ShowRow
 * turns a row back into a version by the same reversal, so the two must change together.
 */
#include "workflow/messaging/ui/document_tracking_dialog.h"

#include <cstdlib>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/list_view.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/look/look_utilities.h"
#include "shell/dialogs/base/dialog_help.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/messaging/ui/report_list.h"

BEGIN_MESSAGE_MAP(DocumentTrackingDialog, CorvelDialog)
ON_NOTIFY(LVN_ITEMCHANGED, DocumentTrackingDialog::kPlaceholderId, OnSelectionChanged)
ON_COMMAND(DocumentTrackingDialog::kHelpId, OnHelp)
END_MESSAGE_MAP()

DocumentTrackingDialog::DocumentTrackingDialog(const QVMessageQLWIPMetaData& message, CWnd* parent)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), message_(message) {}

// Without a site the id is returned whatever the flag says, since no names can be looked up. With
// a site, an unknown user gives the id or an empty text, as the caller chooses.
CString DocumentTrackingDialog::UserName(const CString& userId, bool idWhenUnknown) const {
  const CString name = site_ ? site_->GetSiteUserName(userId) : CString();
  if (!name.IsEmpty()) return name;
  return idWhenUnknown || !site_ ? userId : CString();
}

BOOL DocumentTrackingDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  const DraftVersion* current = message_.CurrentVersion();
  DraftFileEntry primary;
  if (current && QVMessageQLWIPMetaData::FindPrimaryFile(*current, primary)) {
    CString label;
    SetDlgItemText(kHistoryLabelId,
                   FormatLocalizedString(label, u"czWorkflow/comments dialog/history label", primary.title));
  }
  // Must be set before the rows are added, because UserName reads it for each sender.
  site_ = SiteServing(message_.GetPrimaryFileLocation(true));
  CString senderHeading, dateHeading, widthText;
  GetLocalizedString(senderHeading, u"czWorkflow/comments dialog/sender column heading");
  GetLocalizedString(dateHeading, u"czWorkflow/comments dialog/date column heading");
  GetLocalizedString(widthText, u"czWorkflow/comments dialog/sender column width");
  const int senderWidth = std::atoi(pl::ToUtf8(widthText).c_str());
  RECT placeholder{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kPlaceholderId), &placeholder);
  // The date column takes what the sender column leaves, less 20: a placeholder 400 wide with a
  // sender width of 150 gives 230.
  const int dateWidth = placeholder.right - placeholder.left - senderWidth - 20;
  list_ = CreateReportListOver(m_hWnd, kPlaceholderId, kPlaceholderId,
                               {{senderHeading, senderWidth}, {dateHeading, dateWidth}}, LVS_SINGLESEL);
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    ::SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
  for (auto version = message_.versions.rbegin(); version != message_.versions.rend(); ++version) {
    AppendReportRow(list_, {UserName(version->sender, true), FormatShortDateTime(version->timeSent)});
  }
  if (ReportRowCount(list_) > 0) {
    SelectReportRow(list_, 0, true);
    // Fills the fields for the first row directly, without relying on a selection notice.
    ShowRow(0);
  }
  ::SetFocus(list_);
  // FALSE tells Windows that the focus was set here; TRUE would move it to the default control.
  return FALSE;
}

void DocumentTrackingDialog::ShowRow(int row) {
  const auto count = static_cast<int>(message_.versions.size());
  if (row < 0 || row >= count) return;
  // Row 0 is the last version: with three versions, rows 0, 1 and 2 show indexes 2, 1 and 0.
  const DraftVersion& version = message_.versions[count - 1 - row];
  CString comment = version.comment;
  // A Windows edit control breaks lines only at a carriage return with a line feed.
  comment.Replace(u"\n", u"\r\n");
  SetDlgItemText(kCommentId, comment);
  CString recipients;
  if (version.recipients.size() > 1) recipients = CString(LookupLocalizedString(u"status/multiple recipients")) + u" ";
  bool first = true;
  for (const CString& recipient : version.recipients) {
    if (!first) recipients += u"; ";
    recipients += UserName(recipient, false);
    first = false;
  }
  SetDlgItemText(kRecipientsId, recipients);
}

void DocumentTrackingDialog::OnSelectionChanged(NMHDR* /*header*/, LRESULT* outcome) {
  *outcome = 0;
  const std::vector<int> rows = SelectedReportRows(list_);
  // A change that leaves no row selected keeps the previous version's texts in place.
  if (!rows.empty()) ShowRow(rows.front());
}

// The comment and recipient fields get black text on white, whatever colours the base class would
// choose. The brush is a stock object, so nobody has to delete it.
HBRUSH DocumentTrackingDialog::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  const int id = control ? control->GetDlgCtrlID() : 0;
  if (id != kCommentId && id != kRecipientsId) return CorvelDialog::OnCtlColor(dc, control, kind);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetBkColor(RGB(255, 255, 255));
  return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
}

void DocumentTrackingDialog::OnHelp() { ShowDialogHelp(kHelpContext, kHelpContextCommand); }

void ShowDocumentTracking(const CString& address) {
  const QVMessageQLWIPMetaData* message = FindWIPMetaDataForFile(address);
  // A draft without versions has no history to list, so no dialog opens.
  if (!message || message->versions.empty()) return;
  // The cache may be refreshed while the dialog runs.
  const QVMessageQLWIPMetaData copy = *message;
  DocumentTrackingDialog dialog(copy, nullptr);
  dialog.DoModal();
}
