/*
 * Collects the synchronise choices in a modal dialog and hands them to a callback.
 * RunSynchronizeCommand settles the site, runs the dialog and converts its public fields through
 * SyncChoiceOf. The change handlers keep those fields in step with the combo boxes, while the
 * delete box travels through the data exchange.
 */
#include "siteviews/window/sync_dialog.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/ddx.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {}  // namespace

BEGIN_MESSAGE_MAP(CSyncDlg, CorvelDialog)
ON_CONTROL(CBN_SELCHANGE, CSyncDlg::kScopeCombo, OnScopeChanged)
ON_CONTROL(CBN_SELCHANGE, CSyncDlg::kDirectionCombo, OnDirectionChanged)
ON_COMMAND(CSyncDlg::kHelpButton, OnHelpButton)
END_MESSAGE_MAP()

CSyncDlg::CSyncDlg(BOOL fromLocalPane, const CString& siteName, CWnd* parent)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), localPane(fromLocalPane ? 1 : 0), siteName_(siteName) {}

void CSyncDlg::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kScopeCombo, scopeCombo_);
  DDX_Control(exchange, kDirectionCombo, directionCombo_);
  DDX_Check(exchange, kDeleteOthersCheck, deleteOthers);
}

BOOL CSyncDlg::OnInitDialog() {
  // The base call runs the data exchange that attaches both combo boxes, so they can be filled
  // only after it.
  CorvelDialog::OnInitDialog();
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetFocus();
  scopeCombo_.ResetContent();
  CString whole;
  FormatNumberedString(whole, static_cast<int>(kWholeSiteText), siteName_);
  scopeCombo_.AddString(whole);
  scopeCombo_.AddString(LoadNumberedText(localPane ? kSelectedLocalText : kSelectedRemoteText));
  // Item 0 is the whole site and item 1 the selection; OnScopeChanged reads the index back by the
  // same order.
  scopeCombo_.SetCurSel(wholeSite ? 0 : 1);
  directionCombo_.ResetContent();
  CString directions;
  GetLocalizedString(directions, u"site/sync/directions");
  // Splits the text at line breaks and skips empty lines, so "a\n\nb" gives two items. The lines
  // must come in the order of the Direction values, because the item index is used as the
  // direction.
  for (int start = 0; start <= directions.GetLength();) {
    int end = directions.Find(u'\n', start);
    if (end < 0) end = directions.GetLength();
    if (end > start) directionCombo_.AddString(directions.Mid(start, end - start));
    start = end + 1;
  }
  directionCombo_.SetCurSel(direction);
  // SetCurSel sends no CBN_SELCHANGE, so the caption for the opening direction is set here.
  CaptionDeleteCheck(direction == kGet ? kDeleteLocalText : kDeleteRemoteText);
  if (CWnd* help = GetDlgItem(kHelpButton)) help->ShowWindow(SW_SHOW);
  // The focus was placed on OK.
  return FALSE;
}

void CSyncDlg::CaptionDeleteCheck(UINT text) { SetDlgItemText(kDeleteOthersCheck, LoadNumberedText(text)); }

void CSyncDlg::OnScopeChanged() { wholeSite = scopeCombo_.GetCurSel() == 0 ? 1 : 0; }

void CSyncDlg::OnDirectionChanged() {
  CWnd* check = GetDlgItem(kDeleteOthersCheck);
  switch (directionCombo_.GetCurSel()) {
    case kPut:
      direction = kPut;
      if (check) check->EnableWindow(TRUE);
      CaptionDeleteCheck(kDeleteRemoteText);
      break;
    case kGet:
      direction = kGet;
      if (check) check->EnableWindow(TRUE);
      CaptionDeleteCheck(kDeleteLocalText);
      break;
    case kBoth:
      direction = kBoth;
      if (check) check->EnableWindow(FALSE);
      break;
    // No selection gives CB_ERR, which leaves the last direction in place.
    default: break;
  }
}

void CSyncDlg::OnHelpButton() { ShowDialogHelp(kHelpTopic, kHelpContextCommand); }

SyncChoice SyncChoiceOf(const CSyncDlg& dialog) {
  // Disabling the delete box does not untick it, so a tick made under put or get still sits in
  // deleteOthers when the direction is both ways. It is dropped here.
  return SyncChoice{dialog.wholeSite != 0, dialog.direction,
                    dialog.direction != CSyncDlg::kBoth && dialog.deleteOthers != 0, dialog.extra != 0};
}

bool RunSynchronizeCommand(BOOL fromLocalPane, const std::vector<CString>& selectedPaths, const SyncStarter& start,
                           CWnd* parent) {
  const CSites& sites = CSites::Get();
  const CSiteInfo* site = sites.GetCurrentSite();
  if (!site && !selectedPaths.empty()) site = sites.FindSiteByLocalPath(selectedPaths.front());
  // The lookup by path passes over the site at the current-site index.
  if (!site) site = sites.GetAt(sites.m_CurrentSite);
  if (!site) return false;
  CSyncDlg dialog(fromLocalPane, site->m_SiteName, parent);
  if (dialog.DoModal() == IDCANCEL) return false;
  if (start) start(SyncChoiceOf(dialog));
  return true;
}
