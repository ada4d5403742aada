/*
 * Runs the modal picker for a draft's recipients. Opening it builds the candidates from the site's
 * roles and users, puts a list and a refresh button where the template has placeholders, and sets
 * the buttons from the stored preferences. List row i stands for candidates_[i], and the code that
 * reads a selection relies on this, so the rows are rebuilt whenever the candidates change. OK
 * turns the selected rows into the result, stores the preferences and ends the dialog;
 * PickWorkflowRecipients then copies the outcome to its caller.
 */
#include "workflow/messaging/ui/recipient_picker_dialog.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "images/store/url_object_store.h"
#include "platform/commctrl/list_view.h"
#include "platform/dlg/control_styles.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "server/admin/records/role_lookups.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/placed/placed_controls.h"
#include "shell/dialogs/base/dialog_help.h"
#include "workflow/messaging/ui/report_list.h"

// The list is created in OnInitDialog with kListId, and that id is what routes its notifications
// here.
BEGIN_MESSAGE_MAP(PickWorkflowRecipientDialog, ResizableDlg)
ON_COMMAND(PickWorkflowRecipientDialog::kSendMailId, UpdateControlStates)
ON_COMMAND(PickWorkflowRecipientDialog::kSendToUsersId, UpdateControlStates)
ON_COMMAND(PickWorkflowRecipientDialog::kOtherChoiceId, UpdateControlStates)
ON_COMMAND(PickWorkflowRecipientDialog::kRefreshId, OnRefreshUsers)
ON_COMMAND(PickWorkflowRecipientDialog::kOkId, OnPicked)
ON_COMMAND(PickWorkflowRecipientDialog::kHelpId, OnHelp)
ON_NOTIFY(LVN_ITEMCHANGED, PickWorkflowRecipientDialog::kListId, OnListSelectionChanged)
END_MESSAGE_MAP()

namespace {

// A site without a publishing server, or with no record for it, yields no members, so its group
// entries add no rows.
std::vector<PublishingServerUser> PublishingServerGroupMembers(CSiteInfo& site, const CString& group) {
  std::vector<PublishingServerUser> members;
  if (PublishingServerSiteRecord* server = site.UsesPublishingServer() ? site.GetPublishingServerSite() : nullptr) {
    server->GetUsersInGroup(group, members);
  }
  return members;
}

}  // namespace

PickWorkflowRecipientDialog::PickWorkflowRecipientDialog(CSiteInfo* site, const CString& initialComment,
                                                         bool allowChoice, const CString& title, const CString& okText,
                                                         CWnd* parent)
    : ResizableDlg(kTemplate, parent, true),
      site_(site),
      initialComment_(initialComment),
      allowChoice_(allowChoice),
      title_(title),
      okText_(okText) {}

BOOL PickWorkflowRecipientDialog::OnInitDialog() {
  ResizableDlg::OnInitDialog();
  if (!site_) return FALSE;
  if (!title_.IsEmpty()) SetWindowText(title_);
  if (!okText_.IsEmpty()) SetDlgItemText(kOkId, okText_);
  const CZGroupSettings* role = GetCurrentGroupSettings();
  // The alternative goes away when the current role may not publish or the caller does not offer
  // it; without a current role both buttons stay.
  if (role && (!role->group_can_publish || !allowChoice_)) ReplaceSendToUsersByLabel();
  CString listTitle;
  GetLocalizedString(listTitle, u"czWorkflow/workflow recipient dialog/user list title");
  RECT placeholder{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kPlaceholderId), &placeholder);
  // The single column is as wide as the placeholder. The extra style of 0 leaves LVS_SINGLESEL
  // out, so several rows can be selected at once.
  list_ = CreateReportListOver(m_hWnd, kPlaceholderId, kListId, {{listTitle, placeholder.right - placeholder.left}}, 0);
  if (const TreeKitImages* pictures = pictures_.Get())
    ::SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(pictures->list));
  if (!BuildRecipientList(false)) return FALSE;
  PlaceRefreshButton();
  FillList();
  const EditorPrefsValues prefs = GetPrefsModel().general.values();
  if (allowChoice_) {
    CheckDlgButton(kSendToUsersId, prefs.sendDraftIsDefault ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kOtherChoiceId, prefs.sendDraftIsDefault ? BST_UNCHECKED : BST_CHECKED);
  } else {
    // With no choice the send-to-users button is checked and locked, which keeps the comment and
    // the list enabled, since UpdateControlStates reads this button.
    CheckDlgButton(kSendToUsersId, BST_CHECKED);
    CheckDlgButton(kOtherChoiceId, BST_UNCHECKED);
    ::EnableWindow(::GetDlgItem(m_hWnd, kSendToUsersId), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kOtherChoiceId), FALSE);
  }
  CheckDlgButton(kSendMailId, prefs.sendEmailWithDraft ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kCommentId, initialComment_);
  // Has to follow the button settings above, whose state it reads.
  UpdateControlStates();
  // The list and the buttons made above follow the size too.
  layout_.Layout(this);
  return TRUE;
}

// Without the alternative, a label says where the draft goes.
void PickWorkflowRecipientDialog::ReplaceSendToUsersByLabel() {
  layout_.CollapseSection(kOtherChoiceId);
  const HWND sendToUsers = ::GetDlgItem(m_hWnd, kSendToUsersId);
  RECT area{};
  ::GetWindowRect(sendToUsers, &area);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
  ::ShowWindow(sendToUsers, SW_HIDE);
  CString text;
  // The button is hidden but not destroyed, so its caption can still be read here and its check
  // state later.
  GetDlgItemText(kSendToUsersId, text);
  sendToUsersLabel_ = std::make_unique<CStaticHyperlink>(false, true);
  if (!sendToUsersLabel_->Create(u"", WS_CHILD | WS_VISIBLE, area, this, kSendToUsersLabelId)) return;
  sendToUsersLabel_->SendMessage(WM_SETFONT, ::SendMessageW(m_hWnd, WM_GETFONT, 0, 0), TRUE);
  ShowPlainLinkText(sendToUsersLabel_.get(), text);
}

void PickWorkflowRecipientDialog::PlaceRefreshButton() {
  RECT place{};
  DWORD style = 0;
  // The neighbour in front is remembered before the placeholder is taken, so that the new button
  // can be put right behind it.
  const HWND before = ::GetWindow(::GetDlgItem(m_hWnd, kRefreshId), GW_HWNDPREV);
  if (!TakePlaceholder(*this, kRefreshId, place, &style) || !refreshButton_.Create(u"", style, place, this, kRefreshId))
    return;
  // The button keeps the placeholder's place in the tab order.
  if (before) ::SetWindowPos(refreshButton_.m_hWnd, before, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (CorvelURLObjectStore* store = GetURLObjectStore()) {
    if (StoredURLObject* image = store->GetResourceImage(kRefreshImage, RGB(0, 255, 0))) {
      refreshButton_.SetImages(image, nullptr, nullptr, nullptr);
      image->Release();
    }
  }
  CString tip;
  GetLocalizedString(tip, u"czWorkflow/send dialog/refresh users");
  if (tips_.Create(this)) tips_.AddWindowTool(&refreshButton_, tip);
}

// List rows name their image by position, so the resource id is looked up among the shared
// pictures; -1 makes AppendReportRow leave the image out.
int PickWorkflowRecipientDialog::PictureIndex(int resourceId) {
  const TreeKitImages* pictures = pictures_.Get();
  if (!pictures) return -1;
  for (int i = 0; i < pictures->count; ++i)
    if (pictures->ids[i] == resourceId) return i;
  return -1;
}

bool PickWorkflowRecipientDialog::BuildRecipientList(bool refresh) {
  HCURSOR former = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  SiteSharedSettings* settings = site_ ? site_->GetAdminSettings() : nullptr;
  // Only an enabled site with admin settings gives candidates. Otherwise the earlier ones stay and
  // the caller gets false.
  const bool usable = site_ && site_->GetConnectionState() == kSiteEnabled && settings;
  if (usable) {
    std::vector<CString> roles;
    for (const SiteRoleSummary& role : settings->GetGroups()) roles.push_back(role.GetName());
    CSiteInfo& site = *site_;
    candidates_ = BuildRecipientCandidates(roles, site.LoadSiteUsers(refresh), [&site](const CString& group) {
      return PublishingServerGroupMembers(site, group);
    });
  }
  ::SetCursor(former);
  return usable;
}

void PickWorkflowRecipientDialog::FillList() {
  ClearReportRows(list_);
  // The remembered index belonged to the old rows; if kept, it could equal the new focus and make
  // OnListSelectionChanged skip the role text.
  lastFocused_ = -1;
  for (const RecipientEntry& entry : candidates_) {
    CString text = entry.name;
    const bool group = entry.kind == RecipientEntry::kGroup;
    if (group) FormatLocalizedString(text, u"czWorkflow/workflow recipient dialog/group label", entry.name);
    AppendReportRow(list_, {text}, PictureIndex(group ? kGroupPicture : kUserPicture));
  }
}

void PickWorkflowRecipientDialog::OnListSelectionChanged(NMHDR* header, LRESULT* outcome) {
  *outcome = 0;
  // The texts set below report changes of their own.
  if (!(reinterpret_cast<NMLISTVIEW*>(header)->uChanged & LVIF_STATE)) return;
  // With more than one row selected no row counts as focused, so the role text is taken away
  // again. Going from row 2 to row 5 restores the plain name of row 2 and then shows row 5 as,
  // say, "Bo (Editors)".
  const int focused = SelectedReportRows(list_).size() <= 1 ? FocusedReportRow(list_) : -1;
  if (focused == lastFocused_) return;
  const int previous = lastFocused_;
  lastFocused_ = focused;
  const auto count = static_cast<int>(candidates_.size());
  // The bounds matter because a refresh replaces the candidates before the old rows are cleared,
  // so a remembered row can lie past the new end.
  if (previous >= 0 && previous < count && candidates_[previous].kind == RecipientEntry::kUser) {
    SetReportCellText(list_, previous, 0, candidates_[previous].name);
  }
  if (focused >= 0 && focused < count && candidates_[focused].kind == RecipientEntry::kUser) {
    SetReportCellText(list_, focused, 0, RecipientFocusText(candidates_[focused]));
  }
}

void PickWorkflowRecipientDialog::OnRefreshUsers() {
  // When the candidates cannot be built the old rows stay, and they still match candidates_, which
  // was not touched either.
  if (BuildRecipientList(true)) FillList();
}

void PickWorkflowRecipientDialog::UpdateControlStates() {
  const BOOL toUsers = IsDlgButtonChecked(kSendToUsersId) == BST_CHECKED;
  for (int id : {kCommentLabelId, kCommentId, kSendMailId, kListId}) ::EnableWindow(::GetDlgItem(m_hWnd, id), toUsers);
}

void PickWorkflowRecipientDialog::OnPicked() {
  sendMail = IsDlgButtonChecked(kSendMailId) == BST_CHECKED;
  otherChoice = IsDlgButtonChecked(kOtherChoiceId) == BST_CHECKED;
  const std::vector<int> picked = list_ ? SelectedReportRows(list_) : std::vector<int>();
  // Sending to nobody needs no selection; otherwise an empty one keeps the dialog open.
  if (!otherChoice && picked.empty()) {
    LocalizedMessageBox(u"czWorkflow/workflow recipient dialog/pick a user", MB_OK);
    return;
  }
  CString typed;
  GetDlgItemText(kCommentId, typed);
  comment = CommentWithLineFeeds(typed);
  result.clear();
  for (int row : picked) {
    // Candidates exist only if the site was usable, so a row within the bounds also means that
    // site_ is not null.
    if (row < static_cast<int>(candidates_.size())) AddPickedEntry(result, candidates_[row], site_->m_SiteUsers);
  }
  // Starts from the current values so that the other preferences are handed back unchanged.
  EditorPrefsValues prefs = GetPrefsModel().general.values();
  prefs.sendEmailWithDraft = sendMail;
  prefs.sendDraftIsDefault = !otherChoice;
  GetPrefsModel().AssignEditingPrefs(prefs, true);
  EndDialog(IDOK);
}

void PickWorkflowRecipientDialog::OnHelp() { ShowDialogHelp(kHelpContext, kHelpContextCommand); }

bool PickWorkflowRecipients(CSiteInfo* site, std::set<CString>& userIds, const CString& initialComment,
                            CString& comment, bool allowChoice, bool& sendMail, bool& otherChoice, const CString& title,
                            const CString& okText) {
  PickWorkflowRecipientDialog dialog(site, initialComment, allowChoice, title, okText, nullptr);
  // On anything but OK the caller's variables keep their values.
  if (dialog.DoModal() != IDOK) return false;
  sendMail = dialog.sendMail;
  otherChoice = dialog.otherChoice;
  comment = dialog.comment;
  // Ids the caller already had in the set stay beside the picked ones.
  for (const RecipientEntry& entry : dialog.result) userIds.insert(entry.secondText);
  return true;
}
