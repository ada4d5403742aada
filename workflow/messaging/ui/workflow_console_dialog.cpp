/*
 * Lists the drafts in workflow on the sites the user administers and lets the user view one, give
 * drafts to other owners or end their workflow. LoadSites gathers and synchronises the sites,
 * BuildRows turns their metadata into sorted rows, and OnSelectionChanged sets the comment and the
 * buttons. A row's position in the list is its index in rows_, so both are always rebuilt
 * together, and pointers from SelectedRows last only until the next BuildRows. Owner change and
 * deletion end in OnRefresh. OpenWorkflowConsole runs the dialog and then brings the workspace
 * window up to date.
 */
#include "workflow/messaging/ui/workflow_console_dialog.h"

#include <algorithm>
#include <set>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/list_view.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/look/look_utilities.h"
#include "shell/dialogs/base/dialog_help.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/messaging/ui/recipient_picker_dialog.h"
#include "workflow/messaging/ui/report_list.h"
#include "workflow/messaging/ui/review_mail.h"
#include "workflow/messaging/ui/workflow_console_actions.h"
#include "workflow/messaging/ui/workflow_console_loading.h"
#include "workflow/workspace/workspace_manager.h"

BEGIN_MESSAGE_MAP(GlobalWorkflowTrackingDialog, CorvelDialog)
ON_COMMAND(GlobalWorkflowTrackingDialog::kRefreshId, OnRefresh)
ON_COMMAND(GlobalWorkflowTrackingDialog::kChangeOwnerId, OnChangeOwner)
ON_COMMAND(GlobalWorkflowTrackingDialog::kDeleteWorkflowId, OnDeleteWorkflow)
ON_COMMAND(GlobalWorkflowTrackingDialog::kViewDraftId, OnViewDraft)
ON_COMMAND(GlobalWorkflowTrackingDialog::kHelpId, OnHelp)
ON_NOTIFY(LVN_ITEMCHANGED, GlobalWorkflowTrackingDialog::kListId, OnListChanged)
ON_NOTIFY(LVN_COLUMNCLICK, GlobalWorkflowTrackingDialog::kListId, OnSortChanged)
ON_WM_SIZE()
ON_MESSAGE(WM_SIZING, OnSizing)
END_MESSAGE_MAP()

namespace {

CString ConsoleText(const char16_t* key) { return CString(LookupLocalizedString(key)); }

bool AskConsoleQuestion(const CString& text) { return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION, 0) == IDYES; }

void ReportFailedConsoleAction(const CString& action) {
  CString text;
  FormatLocalizedString(text, u"czWorkflow/workflow console/alert/an operation failed", action);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
}

// The data-loss question when a draft is being edited, else are-you-sure.
bool ConfirmConsoleAction(const CString& action, bool anyEdited) {
  CString text;
  FormatLocalizedString(text,
                        anyEdited ? u"czWorkflow/workflow console/alert/being edited data loss"
                                  : u"czWorkflow/workflow console/alert/are you sure",
                        action);
  return AskConsoleQuestion(text);
}

// Looks at the state stored when the rows were built; a draft taken into editing since then counts
// only after a refresh.
bool AnyEdited(const std::vector<WorkflowConsoleRow*>& rows) {
  return std::any_of(rows.begin(), rows.end(),
                     [](const WorkflowConsoleRow* row) { return row->state == static_cast<int>(DraftState::edit); });
}

}  // namespace

// One instance for the whole program, created at the first call. It is returned by reference so
// that other parts can fill in what the console calls, such as viewDraft.
WorkflowConsoleNeighbours& GetWorkflowConsoleNeighbours() {
  static WorkflowConsoleNeighbours neighbours;
  return neighbours;
}

GlobalWorkflowTrackingDialog::GlobalWorkflowTrackingDialog(CWnd* parent)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)) {}

BOOL GlobalWorkflowTrackingDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // The order of the columns is shared knowledge: BuildRows fills the cells in this order, and the
  // index of a clicked column becomes sortColumn_.
  list_ = CreateReportListOver(m_hWnd, kPlaceholderId, kListId,
                               {{ConsoleText(u"czWorkflow/workflow console/heading/title"), 100},
                                {ConsoleText(u"czWorkflow/workflow console/heading/state"), 100},
                                {ConsoleText(u"czWorkflow/workflow console/heading/owner"), 100},
                                {ConsoleText(u"czWorkflow/workflow console/heading/last access"), 150},
                                {ConsoleText(u"czWorkflow/workflow console/heading/site number"), 50},
                                {ConsoleText(u"czWorkflow/workflow console/heading/url"), 350}},
                               WS_HSCROLL);
  // Needs the list to exist and the dialog to have its template size, since the distances measured
  // here are the ones each later resize restores.
  CaptureMargins();
  // Tab reaches the drafts right after Refresh.
  ::SetWindowPos(list_, ::GetDlgItem(m_hWnd, kRefreshId), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Size messages can arrive while the dialog is still being created. Until this is set OnSize
  // moves nothing, as it would otherwise work with margins not yet measured.
  laidOut_ = true;
  LoadSites();
  BuildRows();
  OnSelectionChanged();
  // TRUE leaves it to the dialog manager to set the first focus.
  return TRUE;
}

// Gives the item's rectangle in the dialog's client coordinates, the ones MoveItem expects; an
// item that does not exist gives an empty rectangle. The list is reached by its handle, the others
// by their id.
RECT GlobalWorkflowTrackingDialog::ItemRect(int id) const {
  RECT place{};
  const HWND item = id == kListId ? list_ : ::GetDlgItem(m_hWnd, id);
  if (!item) return place;
  ::GetWindowRect(item, &place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

void GlobalWorkflowTrackingDialog::MoveItem(int id, const RECT& place) {
  const HWND item = id == kListId ? list_ : ::GetDlgItem(m_hWnd, id);
  if (item) ::MoveWindow(item, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

// Stores how far the items' right and bottom edges are from those of the client area. With a
// client width of 600 and a right edge at 590 the margin is 10, so at a width of 800 OnSize puts
// that edge at 790.
void GlobalWorkflowTrackingDialog::CaptureMargins() {
  RECT client{};
  GetClientRect(&client);
  const auto from = [&](const RECT& place) { return SIZE{client.right - place.right, client.bottom - place.bottom}; };
  listMargins_ = from(ItemRect(kListId));
  closeMargins_ = from(ItemRect(IDCANCEL));
  commentMargins_ = from(ItemRect(kCommentId));
  helpBottom_ = from(ItemRect(kHelpId)).cy;
  labelBottom_ = from(ItemRect(kCommentLabelId)).cy;
}

// Close keeps its size and follows the bottom right corner; Help and the comment's label move only
// up and down; the comment also stretches in width; the list keeps its top left corner and grows
// both ways. Sizes are read from the items as they stand, margins from CaptureMargins.
void GlobalWorkflowTrackingDialog::OnSize(UINT type, int cx, int cy) {
  CorvelDialog::OnSize(type, cx, cy);
  if (!laidOut_) return;
  const auto height = [](const RECT& r) { return r.bottom - r.top; };
  const auto width = [](const RECT& r) { return r.right - r.left; };
  const RECT close = ItemRect(IDCANCEL);
  MoveItem(IDCANCEL, RECT{cx - closeMargins_.cx - width(close), cy - closeMargins_.cy - height(close),
                          cx - closeMargins_.cx, cy - closeMargins_.cy});
  const RECT help = ItemRect(kHelpId);
  MoveItem(kHelpId, RECT{help.left, cy - helpBottom_ - height(help), help.right, cy - helpBottom_});
  const RECT label = ItemRect(kCommentLabelId);
  MoveItem(kCommentLabelId, RECT{label.left, cy - labelBottom_ - height(label), label.right, cy - labelBottom_});
  const RECT comment = ItemRect(kCommentId);
  MoveItem(kCommentId, RECT{comment.left, cy - commentMargins_.cy - height(comment), cx - commentMargins_.cx,
                            cy - commentMargins_.cy});
  const RECT list = ItemRect(kListId);
  MoveItem(kListId, RECT{list.left, list.top, cx - listMargins_.cx, cy - listMargins_.cy});
}

// The rectangle is that of the whole window, frame included, so the minimum applies to the outer
// size. Too small a proposal is extended to the right and downwards, and TRUE tells Windows that
// the message was handled.
LRESULT GlobalWorkflowTrackingDialog::OnSizing(WPARAM, LPARAM rect) {
  auto* proposed = reinterpret_cast<RECT*>(rect);
  if (proposed->right - proposed->left < kMinWidth) proposed->right = proposed->left + kMinWidth;
  if (proposed->bottom - proposed->top < kMinHeight) proposed->bottom = proposed->top + kMinHeight;
  return TRUE;
}

// The sites are gathered once, while each call synchronises them again. A refresh therefore brings
// new drafts of the known sites, but a site that becomes enabled meanwhile is not added. Keeping
// the site data also keeps the rows' siteData pointers valid.
void GlobalWorkflowTrackingDialog::LoadSites() {
  if (!sitesLoaded_) {
    CSites& sites = CSites::Get();
    for (int i = 0; i < sites.GetCount(); ++i) {
      CSiteInfo* site = sites.GetAt(i);
      if (!site || site->GetConnectionState() != kSiteEnabled || !site->CanAdminister()) continue;
      // A site for which no data can be created is left out. The index passed on counts skipped
      // sites too: if the second of three is disabled, the others have 0 and 2.
      if (auto data = GlobalWorkflowSiteData::Create(site, i)) sites_.push_back(std::move(data));
    }
    sitesLoaded_ = true;
  }
  SynchroniseWorkflowConsoleSites(sites_);
}

// Rebuilds from what the managers hold, without synchronising. The selection is lost, so callers
// follow with OnSelectionChanged to set the comment and the buttons.
void GlobalWorkflowTrackingDialog::BuildRows() {
  ClearReportRows(list_);
  rows_.clear();
  SetDlgItemText(kCommentId, CString());
  const WorkflowStateTexts texts{ConsoleText(u"czWorkflow/workflow console/state/in transit"),
                                 ConsoleText(u"czWorkflow/workflow console/state/edit"),
                                 ConsoleText(u"czWorkflow/workflow console/state/unknown"),
                                 ConsoleText(u"status/multiple recipients")};
  for (const auto& data : sites_) {
    std::vector<QVMessageQLWIPMetaData*> messages;
    CollectWIPMetaData(*data->manager, messages);
    CSiteInfo& site = *data->site;
    // Has to come before the rows are made, as they look up the owners' names among the site's
    // users.
    site.LoadSiteUsers(false);
    for (const QVMessageQLWIPMetaData* message : messages) {
      rows_.push_back(MakeWorkflowConsoleRow(*message, data.get(), data->siteIndex, site.m_SiteName, texts,
                                             [&site](const CString& id) { return site.GetSiteUserName(id); }));
    }
  }
  // Sorted before the list is filled, so that list positions and indices in rows_ agree.
  SortWorkflowConsoleRows(rows_, sortColumn_);
  for (const WorkflowConsoleRow& row : rows_) {
    AppendReportRow(list_,
                    {row.title, row.stateText, row.ownerName, row.lastAccessText, row.siteLabel, row.deployedURL});
  }
}

// Returns pointers into rows_, which the next BuildRows makes invalid. A list position without a
// matching row is skipped.
std::vector<WorkflowConsoleRow*> GlobalWorkflowTrackingDialog::SelectedRows() {
  std::vector<WorkflowConsoleRow*> rows;
  for (int index : SelectedReportRows(list_)) {
    if (index < static_cast<int>(rows_.size())) rows.push_back(&rows_[index]);
  }
  return rows;
}

// Windows sends this for each changed item, also for rows that are added or lose their selection,
// so one click can bring several calls. Each reads the whole selection anew.
void GlobalWorkflowTrackingDialog::OnListChanged(NMHDR* /*header*/, LRESULT* outcome) {
  *outcome = 0;
  OnSelectionChanged();
}

void GlobalWorkflowTrackingDialog::OnSelectionChanged() {
  const std::vector<WorkflowConsoleRow*> selected = SelectedRows();
  CString text;
  if (selected.size() == 1) {
    const WorkflowConsoleRow& row = *selected.front();
    // The row holds only the message's address, so the message is looked up again. If it is gone
    // or of another kind the cast gives null and the comment stays empty.
    const auto* message = dynamic_cast<QVMessageQLWIPMetaData*>(row.siteData->manager->FindMessage(row.messageAddress));
    if (message && message->CurrentVersion()) text = message->CurrentVersion()->comment;
  } else {
    GetLocalizedString(text, selected.empty() ? u"czWorkflow/workflow console/last comment/no comment"
                                              : u"czWorkflow/workflow console/last comment/multiple selection");
  }
  // The comment is free text: "Q&A" becomes "Q&&A", so that its ampersand is not taken for an
  // access key mark.
  DoubleAmpersands(text);
  text.Replace(u"\n", u"\r\n");
  SetDlgItemText(kCommentId, text);
  ::EnableWindow(::GetDlgItem(m_hWnd, kViewDraftId), selected.size() == 1);
  ::EnableWindow(::GetDlgItem(m_hWnd, kChangeOwnerId), !selected.empty());
  ::EnableWindow(::GetDlgItem(m_hWnd, kDeleteWorkflowId), !selected.empty());
}

// For a column click iSubItem is the column's index. A second click on the same column does
// nothing; it does not reverse the order. The choice outlasts a refresh, since BuildRows sorts by
// sortColumn_.
void GlobalWorkflowTrackingDialog::OnSortChanged(NMHDR* header, LRESULT* outcome) {
  *outcome = 0;
  const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
  if (column == sortColumn_) return;
  sortColumn_ = column;
  BuildRows();
  OnSelectionChanged();
}

void GlobalWorkflowTrackingDialog::OnViewDraft() {
  const std::vector<WorkflowConsoleRow*> selected = SelectedRows();
  const auto view = GetWorkflowConsoleNeighbours().viewDraft;
  // The button is enabled for a single selected row only, but viewDraft may not have been set, and
  // then nothing is opened.
  if (selected.size() != 1 || !view) return;
  const CString draft = selected.front()->draftURL;
  // Only the draft itself: a forged address outside the draft folder stays unopened.
  if (!IsInSiteWIPFolder(draft)) return;
  view(this, ConsoleText(u"czWorkflow/workflow console/action/view draft"),
       ConsoleText(u"czWorkflow/workflow console/view draft/desc"), draft);
}

void GlobalWorkflowTrackingDialog::OnRefresh() {
  LoadSites();
  BuildRows();
  OnSelectionChanged();
}

void GlobalWorkflowTrackingDialog::OnHelp() { ShowDialogHelp(kHelpContext, kHelpContextCommand); }

// Asks in stages: one site only, a first confirmation, the choice of owners and comment, then a
// second confirmation that warns of data loss if a selected draft is being edited. Nothing is
// changed before the last yes.
void GlobalWorkflowTrackingDialog::OnChangeOwner() {
  const std::vector<WorkflowConsoleRow*> selected = SelectedRows();
  if (selected.empty()) return;
  GlobalWorkflowSiteData* siteData = selected.front()->siteData;
  CSiteInfo* site = siteData->site;
  // One messaging connection, one sender address and one choice of users serve the whole
  // selection, which is why its rows must share a site.
  if (std::any_of(selected.begin(), selected.end(), [&](const auto* row) { return row->siteData != siteData; })) {
    LocalizedMessageBox(u"czWorkflow/workflow console/alert/single site owner change only", MB_OK | MB_ICONSTOP);
    return;
  }
  if (LocalizedMessageBox(u"czWorkflow/workflow console/alert/change owner", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    return;
  }
  const CString action = ConsoleText(u"czWorkflow/workflow console/action/change owner");
  // Opened before the recipients are picked, so that a site that cannot be reached is reported
  // before the user has entered anything.
  std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*site, true);
  if (!io) {
    ReportFailedConsoleAction(action);
    return;
  }
  DraftOwnerChange change;
  bool sendMail = false, otherChoice = false;
  // Cancelling the picker and choosing nobody both end the action without a message.
  if (!PickWorkflowRecipients(site, change.newOwners, ConsoleText(u"czWorkflow/workflow console/comment/change owner"),
                              change.comment, false, sendMail, otherChoice, action, action) ||
      change.newOwners.empty()) {
    return;
  }
  if (!ConfirmConsoleAction(action, AnyEdited(selected))) return;
  // Rows point into the list the rebuild below replaces.
  const std::vector<WorkflowConsoleRow> chosen = [&] {
    std::vector<WorkflowConsoleRow> copies;
    for (const WorkflowConsoleRow* row : selected) copies.push_back(*row);
    return copies;
  }();
  change.senderId = site->m_EmailAddress;
  bool failed = false;
  // Owners, sender and comment are the same for each draft; only the edit flag and the previous
  // owner are set per row. A failure does not stop the rest and is reported once at the end.
  for (const WorkflowConsoleRow& row : chosen) {
    change.wasEdited = row.state == static_cast<int>(DraftState::edit);
    change.previousOwner = row.ownerId;
    if (!ChangeDraftOwner(change, row.deployedURL, *site, *row.siteData->manager, *io)) failed = true;
  }
  if (failed) ReportFailedConsoleAction(action);
  // One mail covers the whole selection under the first draft's title: three chosen drafts give
  // one mail, not three.
  if (sendMail) SendReviewMail(change.newOwners, change.comment, site, chosen.front().title);
  // Also done after a failure, because other drafts of the selection may have changed.
  OnRefresh();
}

void GlobalWorkflowTrackingDialog::OnDeleteWorkflow() {
  const std::vector<WorkflowConsoleRow*> selected = SelectedRows();
  if (selected.empty()) return;
  const bool anyEdited = AnyEdited(selected);
  if (LocalizedMessageBox(u"czWorkflow/workflow console/alert/delete workflow", MB_YESNO | MB_ICONEXCLAMATION) !=
      IDYES) {
    return;
  }
  const CString action = ConsoleText(u"czWorkflow/workflow console/action/delete workflow");
  if (!ConfirmConsoleAction(action, anyEdited)) return;
  bool failed = false;
  // The selection may span several sites here, so messaging is opened for each row's own site. The
  // row pointers hold through the loop, as the rows are rebuilt only by the refresh at the end.
  for (const WorkflowConsoleRow* row : selected) {
    std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*row->siteData->site, true);
    if (!io) continue;
    if (!DeleteDraftWorkflow(*row->siteData->manager, *row->siteData->site, row->deployedURL, *io)) failed = true;
  }
  if (failed) ReportFailedConsoleAction(action);
  OnRefresh();
}

void OpenWorkflowConsole() {
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    // One notice is enough, however many administered sites are not enabled. The console opens all
    // the same, and LoadSites leaves those sites out.
    if (site && site->CanAdminister() && site->GetConnectionState() != kSiteEnabled) {
      LocalizedMessageBox(u"czWorkflow/workflow console/alert/site disabled", MB_OK | MB_ICONEXCLAMATION);
      break;
    }
  }
  {
    // The block ends the dialog, and the site data it owns, before the workspace is refreshed.
    GlobalWorkflowTrackingDialog dialog(nullptr);
    dialog.DoModal();
  }
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  if (!workspace) return;
  // The user's own stores learn what the console changed before the
  // window's draft is looked up again.
  workspace->RefreshDraftsAndInbox(true);
  workspace->ScheduleRefresh(true, true, false, false);
  // Only a window that shows a draft from the inbox may have lost its page to the console; in
  // other states the refresh above is enough.
  if (workspace->CurrentState() != kWorkspaceInBox) return;
  const CString address = workspace->CurrentURL();
  bool matchedDraftCopy = false;
  const QVMessageQLWIPMetaData* message = FindWIPMetaDataForFile(address, &matchedDraftCopy);
  // Three outcomes: without metadata the window goes to the drafts page; with metadata not matched
  // through the draft copy the same address is opened again; with a matching draft copy the window
  // stays as it is.
  if (!message) {
    // The drafts page as its link shows it: written afresh, then opened
    // by its real address (the browser knows no "about:" pages).
    workspace->BuildDraftsPage();
    workspace->GoToURL(workspace->GetRealURLForFriendlyURL(CString(u"about:drafts")), kWorkspaceBrowse, 1, 0);
  } else if (!matchedDraftCopy) {
    workspace->GoToURL(address, 0, 1, 0);
  }
}
