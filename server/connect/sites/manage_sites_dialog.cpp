// The site list dialog's set-up, rows, buttons, renaming and keys.
#include "server/connect/sites/manage_sites_dialog.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/time/clock.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"
#include "server/connect/sites/site_list_servers.h"
#include "shell/app/corvel_app.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// The timer's id, which OnTimer compares with, and its period in milliseconds: about once a second
// the dialog looks whether the site or server list has changed behind its back.
constexpr UINT_PTR kSiteListCheckTimer = 1;
constexpr UINT kSiteListCheckDelay = 1000;
// Milliseconds that must lie between the press of the button and the finished selection before a
// click on the row already selected starts renaming.
constexpr unsigned kSlowClickDelay = 100;
constexpr WPARAM kRenameKey = 0x71;  // F2
constexpr char16_t kPreferencesGroup[] = u"General Preferences";
constexpr char16_t kDisableOnStartupValue[] = u"Disable Sites On Startup";

// GetKeyState reports "down" in the high bit and the toggle state in the low bit; the mask keeps a
// toggled but released key from counting as pressed.
bool SiteListKeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// An ordinary site has its own pair of pictures and the other site kinds share the second pair, so
// an enabled ordinary site gets 1010 and a disabled site of another kind 1011.
int SitePicture(SiteRowKind kind, bool enabled) {
  if (kind == SiteRowKind::OrdinarySite) return enabled ? 1010 : 1012;
  return enabled ? 1009 : 1011;
}

CString LookUp(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

}  // namespace

BEGIN_MESSAGE_MAP(SiteNameEditor, CEditInlineTree)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void SiteNameEditor::OnKillFocus(CWnd* next) {
  // The base class finishes its own handling first. The message is then posted, not sent, because
  // OnEditorDone may destroy this editor, which must not happen while its focus handler is still
  // running.
  CEditInlineTree::OnKillFocus(next);
  ::PostMessageW(dialog_, ManageCZSiteDialog::kEditorDoneMessage, 0, 0);
}

// Button commands and tree notifications arrive here. A press in the tree records the time, and
// the later selection notice compares against it to tell a renaming click from a plain selection.
// The timer and the activation of the window both end in CheckForChanges.
BEGIN_MESSAGE_MAP(ManageCZSiteDialog, ResizableDlg)
ON_COMMAND(kEditId, OnEdit)
ON_COMMAND(kRemoveId, OnRemove)
ON_COMMAND(kAdministerId, OnAdminister)
ON_COMMAND(kRenameId, OnRename)
ON_COMMAND(kEnableDisableId, OnEnableDisable)
ON_COMMAND(kImportId, OnImport)
ON_COMMAND(kNewId, OnNew)
ON_COMMAND(kExportId, OnExport)
ON_COMMAND(kHelpId, OnHelpCommand)
ON_CONTROL(kTreeKitSelectionChanged, kTreeId, UpdateButtons)
ON_CONTROL(kTreeKitDoubleClick, kTreeId, OnEdit)
ON_CONTROL(kTreeKitButtonDown, kTreeId, OnTreeButtonDown)
ON_CONTROL(kTreeKitSelectionDone, kTreeId, OnTreeClick)
ON_MESSAGE(WM_ACTIVATE, OnActivateMessage)
ON_MESSAGE(kEditorDoneMessage, OnEditorDone)
ON_WM_TIMER()
END_MESSAGE_MAP()

ManageCZSiteDialog::ManageCZSiteDialog()
    : ResizableDlg(kTemplate, nullptr, true), lastClickTime(static_cast<unsigned>(GetTickCount())) {}

// The editor goes first, while the tree it is a child of still exists. The welcome page is called
// up only if sites changed, but the refresh is scheduled however the dialog was closed. Both
// callbacks may be unset and are tested before the call.
ManageCZSiteDialog::~ManageCZSiteDialog() {
  inlineEditor_.reset();
  const SiteListNeighbours& neighbours = GetSiteListNeighbours();
  if (sitesChanged && neighbours.goToWelcomePage) neighbours.goToWelcomePage();
  if (neighbours.scheduleRefresh) neighbours.scheduleRefresh();
}

BOOL ManageCZSiteDialog::OnInitDialog() {
  ResizableDlg::OnInitDialog();
  // The template holds a placeholder where the tree belongs. Its rectangle comes in screen
  // coordinates, while a child window is placed in client coordinates, so both corners are
  // converted. With the client area starting at (200,150), a placeholder at (210,170)-(710,470)
  // gives a tree at (10,20)-(510,320).
  if (CWnd* placeholder = GetDlgItem(kPlaceholderId)) {
    RECT area{};
    placeholder->GetWindowRect(&area);
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    ScreenToClient(&corners[0]);
    ScreenToClient(&corners[1]);
    placeholder->ShowWindow(SW_HIDE);
    CreateSiteTree(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
  }
  // The tree was created without WS_VISIBLE, so it is filled while hidden and shown with its rows
  // complete.
  RefillList();
  tree_.ShowWindow(SW_SHOW);
  tree_.SetFocus();
  CorvelApp* app = GetCorvelApp();
  const int disableOnStartup = app ? app->GetProfileInt(kPreferencesGroup, kDisableOnStartupValue, 0) : 0;
  CheckDlgButton(kDisableOnStartupId, disableOnStartup ? BST_CHECKED : BST_UNCHECKED);
  // RefillList has stored the list signature by now, so the first tick has something to compare
  // with.
  StartTimer();
  // FALSE tells the dialog manager to leave the focus alone; TRUE would move it away from the
  // tree, which has just received it.
  return FALSE;
}

void ManageCZSiteDialog::CreateSiteTree(const RECT& area) {
  tree_.Create(WS_CHILD | WS_VSCROLL | WS_TABSTOP | WS_BORDER, area, this, kTreeId);
  tree_.SendMessage(WM_SETFONT, SendMessage(WM_GETFONT));
  const int width = area.right - area.left;
  // The address column takes what the fixed columns leave. For a width of 500 the columns are 120,
  // 154, 120 and 100, together 494, which is 6 less than the tree's width.
  int widths[4] = {120, width - 346, 120, 100};
  tree_.SendMessage(kTreeKitColumns, 4, reinterpret_cast<LPARAM>(widths));
  // The order here fixes the meaning of the column numbers: 0 name, 1 address, 2 permission group,
  // 3 administrator. The text arrays given to InsertRow must follow it.
  const char16_t* titles[4] = {u"SetupCZSite/website name", u"SetupCZSite/web location",
                               u"SetupCZSite/permission group", u"SetupCZSite/administrator"};
  for (int column = 0; column < 4; ++column)
    tree_.SendMessage(kTreeKitSetColumnTitle, static_cast<WPARAM>(column),
                      reinterpret_cast<LPARAM>(LookUp(titles[column]).GetString()));
}

// Text messages to the tree act on its current column, so the wanted column is chosen first and
// column 0 is restored afterwards. InsertRow relies on that, since it writes the name without
// choosing a column. A length of zero or less yields an empty string.
CString ManageCZSiteDialog::CellText(int row, int column) const {
  tree_.SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(column));
  const int length = static_cast<int>(tree_.SendMessage(kTreeKitGetTextLength, static_cast<WPARAM>(row)));
  CString text;
  if (length > 0) {
    // The buffer has one place more than the text for the terminator: "Shop" has length 4 and gets
    // room for 5.
    tree_.SendMessage(kTreeKitGetText, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
    text.ReleaseBuffer(length);
  }
  tree_.SendMessage(kTreeKitSetCurrentColumn, 0);
  return text;
}

void ManageCZSiteDialog::SetCell(int row, int column, const CString& text) {
  tree_.SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(column));
  tree_.SetItemText(row, text.GetString());
  tree_.SendMessage(kTreeKitSetCurrentColumn, 0);
}

// Inserts one row and fills its four columns; position -1 appends. The record stored with the row
// is the site's index in CSites, or -1 for a publishing server, and ClassifyRow depends on this
// coding.
int ManageCZSiteDialog::InsertRow(int position, int level, LPARAM data, const CString (&texts)[4], int picture) {
  const int row = tree_.InsertItem(texts[0].GetString(), position);
  tree_.SetLevel(row, level);
  tree_.SendMessage(kTreeKitSetRecord, static_cast<WPARAM>(row), data);
  for (int column = 1; column < 4; ++column) SetCell(row, column, texts[column]);
  tree_.SetImage(row, picture);
  // The parent can be found only after the level is set. It is expanded so that the new child
  // shows.
  if (level > 0) tree_.Expand(tree_.GetParentIndex(row), TRUE);
  return row;
}

// Turns a row back into the site or server behind it. The out parameters are optional, and those
// that do not apply to the row's kind stay untouched, so callers must initialise them.
SiteRowKind ManageCZSiteDialog::ClassifyRow(int row, CSiteInfo** site, int* siteIndex, SiteListServer** server) const {
  if (row < 0 || row >= tree_.GetCount()) return SiteRowKind::NoRow;
  const auto data = static_cast<int>(tree_.SendMessage(kTreeKitGetRecord, static_cast<WPARAM>(row)));
  if (data == -1) {
    SiteListServer* entry = nullptr;
    if (SiteListServers* servers = GetSiteListServers()) {
      const CString label = CellText(row, 1);
      entry = servers->FindServer(label + u"/ckm");
      if (!entry) entry = servers->FindServer(label);
    }
    if (server) *server = entry;
    return SiteRowKind::ServerRow;
  }
  CSites& sites = CSites::Get();
  // The index dates from the last refill. If the list has shrunk since, or the entry is empty, the
  // row is treated as no row instead of reaching past the list.
  if (data < 0 || data >= sites.GetCount() || !sites.GetAt(data)) return SiteRowKind::NoRow;
  if (siteIndex) *siteIndex = data;
  if (site) *site = sites.GetAt(data);
  return SiteKind(*sites.GetAt(data));
}

int ManageCZSiteDialog::AddServerRow(SiteListServer& server) {
  const CString texts[4] = {LookUp(u"SetupCZSite/serverlabel"), StripServiceSuffix(server.GetAddress()), CString(),
                            CString()};
  return InsertRow(-1, 0, -1, texts, server.IsEnabled() ? 1120 : 1121);
}

// Returns where the next child of a server belongs, adding the server's row first if it is
// missing, or -1 if no such server is known. The scan runs upwards and keeps the nearest top-level
// row below. With rows hub, its child and an own site, below goes from 3 to 2, and the match at
// row 0 returns 2, just behind the last child.
int ManageCZSiteDialog::ServerChildPosition(const CString& serverId) {
  SiteListServers* servers = GetSiteListServers();
  SiteListServer* server = servers ? servers->FindServerById(serverId) : nullptr;
  if (!server) return -1;
  const CString label = StripServiceSuffix(server->GetAddress());
  int below = tree_.GetCount();
  for (int row = tree_.GetCount() - 1; row >= 0; --row) {
    if (tree_.GetLevel(row) != 0) continue;
    if (CellText(row, 1) == label) return below;
    below = row;
  }
  // The server's row was appended at the end, so its first child goes directly after it.
  return AddServerRow(*server) + 1;
}

void ManageCZSiteDialog::AddSiteRow(CSiteInfo& site, int index) {
  const SiteRowKind kind = SiteKind(site);
  int position = -1;
  int level = 0;
  if (kind == SiteRowKind::ManagedSite) {
    // A managed site whose server is not in the list gets -1 here and so becomes a top-level row
    // at the end.
    position = ServerChildPosition(site.m_AdminServerId);
    level = position < 0 ? 0 : 1;
  }
  CString texts[4] = {site.m_SiteName, site.m_RootURL, LookUp(u"SetupCZSite/none"),
                      LookUp(u"SetupCZSite/no administrator")};
  const SiteSharedSettings* settings = site.GetAdminSettings();
  // The placeholder texts stay unless the settings came from a file or the site is managed. The
  // group column changes only if a role is also found, so it can still say "none" beside an
  // administrator's address.
  if (settings && (settings->WasLoadedFromFile() || kind == SiteRowKind::ManagedSite)) {
    texts[3] = settings->GetAdministratorEmail();
    if (const CZGroupSettings* role = GetSiteGroupSettings(index)) texts[2] = role->GetName();
  }
  InsertRow(position, level, index, texts, SitePicture(kind, site.GetConnectionState() == kSiteEnabled));
}

// Rebuilds the tree from the site and server lists. The selection is remembered as a row number,
// not as a site, so after a change it can fall on a different site.
void ManageCZSiteDialog::RefillList() {
  const int remembered = tree_.GetSelection() < 0 ? 0 : tree_.GetSelection();
  tree_.DeleteItem(-1);
  CSites& sites = CSites::Get();
  bool anyAdministrable = false;
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    if (!site) continue;
    if (site->CanAdminister()) anyAdministrable = true;
    if (IsListedSite(*site)) AddSiteRow(*site, i);
  }
  // Servers that manage a listed site already have their row from AddSiteRow. This pass is for its
  // side effect: it appends those still missing, and the returned position is not needed.
  if (SiteListServers* servers = GetSiteListServers())
    for (int i = 0; i < servers->GetCount(); ++i) ServerChildPosition(servers->GetAt(i)->GetId());
  if (remembered <= sites.GetCount()) {
    SelectRow(remembered);
  } else if (sites.GetCount() > 0) {
    SelectRow(sites.GetCount());
  } else if (CWnd* ok = GetDlgItem(IDOK)) {
    GotoDlgCtrl(ok);
  }
  // The refill counts as a fresh selection, and the click time is reset further down, so a click
  // right after it does not open the name editor by accident.
  lastSelectedRow = tree_.GetSelection();
  if (CWnd* administer = GetDlgItem(kAdministerId)) administer->ShowWindow(anyAdministrable ? SW_SHOW : SW_HIDE);
  UpdateButtons();
  lastClickTime = static_cast<unsigned>(GetTickCount());
  // Stored last, from the same lists the rows were built from, so that CheckForChanges stays quiet
  // until one of them differs.
  listSignature_ = BuildSiteListSignature(sites, GetSiteListServers());
}

// Numbers outside the tree are ignored, which leaves the selection as it was. Selection and caret
// move together because BeginRename takes the row from the caret and the site from the selection.
void ManageCZSiteDialog::SelectRow(int row) {
  if (row < 0 || row >= tree_.GetCount()) return;
  tree_.SetSelection(row);
  tree_.SetCaretIndex(row);
}

// Gathers the facts about the selected row and lets ButtonsFor decide. Without a valid row the
// selection keeps its defaults apart from the kind. Run it after each change of the selection or
// of a site's state.
void ManageCZSiteDialog::UpdateButtons() {
  CSiteInfo* site = nullptr;
  SiteListServer* server = nullptr;
  SiteRowSelection selection;
  selection.kind = ClassifyRow(tree_.GetSelection(), &site, nullptr, &server);
  if (site) {
    selection.connectionState = site->GetConnectionState();
    SiteListServers* servers = GetSiteListServers();
    // A managed site is judged by whether its server is still listed, not only by its stored id;
    // one whose server is gone can be removed, while one with a listed server cannot.
    selection.serverListed = servers && servers->FindServerById(site->m_AdminServerId);
    selection.canAdminister = site->CanAdminister();
  }
  if (server) selection.serverEnabled = server->IsEnabled();
  const SiteListButtons buttons = ButtonsFor(selection);
  const std::pair<int, bool> states[] = {{kEnableDisableId, buttons.enableDisable},
                                         {kNewId, buttons.newSite},
                                         {kRenameId, buttons.rename},
                                         {kEditId, buttons.edit},
                                         {kImportId, buttons.import},
                                         {kRemoveId, buttons.remove},
                                         {kAdministerId, buttons.administer},
                                         {kExportId, buttons.exportKey}};
  for (const auto& [id, enabled] : states)
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(enabled);
  if (CWnd* caption = GetDlgItem(kEnableDisableId))
    caption->SetWindowText(
        LookUp(buttons.offersEnable ? u"ManageCZSiteDialog/Enable Site" : u"ManageCZSiteDialog/Disable Site")
            .GetString());
}

void ManageCZSiteDialog::StartTimer() { refreshTimer_ = SetTimer(kSiteListCheckTimer, kSiteListCheckDelay, nullptr); }

// SetTimer returns 0 on failure, so the id doubles as the running flag. Clearing it makes a second
// call harmless.
void ManageCZSiteDialog::StopTimer() {
  if (refreshTimer_) KillTimer(refreshTimer_);
  refreshTimer_ = 0;
}

void ManageCZSiteDialog::CheckForChanges() {
  if (BuildSiteListSignature(CSites::Get(), GetSiteListServers()) != listSignature_) RefillList();
}

void ManageCZSiteDialog::OnTimer(UINT_PTR id) {
  if (id == kSiteListCheckTimer) CheckForChanges();
}

LRESULT ManageCZSiteDialog::OnActivateMessage(WPARAM wParam, LPARAM) {
  // The low word holds the kind of activation; the high word tells whether the window is minimised
  // and must be cut off. Activation by a mouse click has another value and is left to the timer.
  if (LOWORD(wParam) == WA_ACTIVE) CheckForChanges();
  return 0;
}

void ManageCZSiteDialog::OnHelpCommand() { ShowDialogHelp(kPageHelpBase + kTemplate, kHelpContextCommand); }

void ManageCZSiteDialog::OnOK() {
  // The check box is saved only here, so leaving with Cancel keeps the old setting. It must be
  // read before the base class ends the dialog.
  if (CorvelApp* app = GetCorvelApp())
    app->WriteProfileInt(kPreferencesGroup, kDisableOnStartupValue,
                         IsDlgButtonChecked(kDisableOnStartupId) == BST_CHECKED ? 1 : 0);
  StopTimer();
  ResizableDlg::OnOK();
}

void ManageCZSiteDialog::OnTreeButtonDown() { lastClickTime = static_cast<unsigned>(GetTickCount()); }

// Starts renaming when the row selected before is clicked again slowly. A press at 5000 whose
// selection is done at 5050 does nothing, at 5150 it opens the editor. The unsigned difference
// also holds when the tick count wraps: from 0xFFFFFFF0 to 0x64 are 116 ms. A different row is
// just remembered.
void ManageCZSiteDialog::OnTreeClick() {
  const int selected = tree_.GetSelection();
  if (selected == lastSelectedRow && static_cast<unsigned>(GetTickCount()) - lastClickTime >= kSlowClickDelay)
    BeginRename();
  else
    lastSelectedRow = selected;
}

void ManageCZSiteDialog::OnRename() {
  // The flag lets the command rename even if the last click hit another column. It is set just for
  // this call, so that later clicks still have to hit the name.
  renameByCommand_ = true;
  BeginRename();
  renameByCommand_ = false;
}

// Opens the editor over the name cell, or returns quietly if the row cannot be renamed. An editor
// that is already open stays as it is.
void ManageCZSiteDialog::BeginRename() {
  if (inlineEditor_) return;
  editRow_ = tree_.GetCaretIndex();
  editColumn_ = static_cast<int>(tree_.SendMessage(kTreeKitLastClickedColumn));
  if (editColumn_ != 0) {
    if (!renameByCommand_) return;
    editColumn_ = 0;
  }
  CSiteInfo* site = nullptr;
  const SiteRowKind kind = ClassifyRow(tree_.GetSelection(), &site, nullptr, nullptr);
  // Managed sites and servers cannot be renamed here. The two kinds let through are site rows, for
  // which ClassifyRow has set the site, so it may be used below without a test.
  if (kind != SiteRowKind::OrdinarySite && kind != SiteRowKind::ControlledSite) return;
  if (site->GetConnectionState() == kSiteLockedByStartUpPassword) return;
  tree_.MakeVisible(editRow_);
  // The left field carries the column number into the request, and the cell's rectangle comes back
  // in the same structure. The row was scrolled into view before, since that moves the cell.
  RECT cell{editColumn_, 0, 0, 0};
  if (!tree_.SendMessage(kTreeKitCellRect, static_cast<WPARAM>(editRow_), reinterpret_cast<LPARAM>(&cell))) return;
  ++cell.bottom;
  auto editor = std::make_unique<SiteNameEditor>(m_hWnd);
  if (!editor->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, cell, &tree_, kEditorId)) return;
  editor->SetLimitText(kNameLimit);
  editor->SendMessage(WM_SETFONT, tree_.SendMessage(WM_GETFONT));
  editor->SetWindowText(CellText(editRow_, 0).GetString());
  editor->SetSel(0, -1);
  editor->ShowWindow(SW_SHOW);
  // Ownership passes to the dialog only once the editor is complete; an early return above
  // destroys it again. A set inlineEditor_ is what marks editing as active.
  inlineEditor_ = std::move(editor);
  inlineEditor_->SetFocus();
}

// The posted message can arrive after Enter or Escape has already released the editor, in which
// case there is nothing left to commit.
LRESULT ManageCZSiteDialog::OnEditorDone(WPARAM, LPARAM) {
  if (inlineEditor_) CommitRename();
  return 0;
}

void ManageCZSiteDialog::CommitRename() {
  // While text is still being composed the editor stays open and nothing is taken over.
  if (!inlineEditor_ || inlineEditor_->isComposing) return;
  CString name;
  inlineEditor_->GetWindowText(name);
  // Destroying the editor moves the focus, which must not commit again.
  std::unique_ptr<SiteNameEditor> editor = std::move(inlineEditor_);
  editor->DestroyWindow();
  editor.reset();
  CSiteInfo* site = nullptr;
  int index = -1;
  // The row is looked up afresh, which also yields the site's index for the duplicate search.
  if (!IsSiteKind(ClassifyRow(editRow_, &site, &index, nullptr))) return;
  // An empty name is refused and the editor opens again. It then shows the old name, because
  // BeginRename reads the cell.
  if (name.IsEmpty()) {
    LocalizedMessageBox(u"SetupCZSite/enter site name", MB_ICONEXCLAMATION);
    BeginRename();
    return;
  }
  // This comparison respects case, so going from "Shop" to "SHOP" continues below, where the
  // site's own index is skipped and the new spelling is accepted.
  if (name == CellText(editRow_, 0)) return;
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    if (i == index || !sites.GetAt(i) || sites.GetAt(i)->m_SiteName.CompareNoCase(name) != 0) continue;
    LocalizedMessageBox(u"SetupCZSite/website name already used", MB_ICONEXCLAMATION);
    BeginRename();
    return;
  }
  // The site, the row and the stored list are updated together, so a rename is kept even if the
  // dialog is later left with Cancel.
  site->m_SiteName = name;
  SetCell(editRow_, 0, name);
  sites.SaveToRegistry(0, false);
}

void ManageCZSiteDialog::CancelRename() {
  if (!inlineEditor_) return;
  // The focus must be asked for before the window is destroyed. It returns to the tree only if the
  // editor had it, so a control the user has moved to keeps it.
  const bool hadFocus = ::GetFocus() == inlineEditor_->m_hWnd;
  std::unique_ptr<SiteNameEditor> editor = std::move(inlineEditor_);
  editor->DestroyWindow();
  if (hadFocus) tree_.SetFocus();
}

// Sees keys before the dialog's own handling; TRUE means the message is used up. While a name is
// edited, Enter and Escape must be caught here, or they would act on the dialog's OK and Cancel.
BOOL ManageCZSiteDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == kRenameKey) {
    BeginRename();
    return TRUE;
  }
  if (!inlineEditor_) {
    const bool typed = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    // Plain characters typed into the tree are swallowed. With Alt held they pass on, so that the
    // buttons' access keys still work.
    if (typed && msg->hwnd == tree_.m_hWnd && !SiteListKeyDown(VK_MENU)) return TRUE;
    return ResizableDlg::PreTranslateMessage(msg);
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    CommitRename();
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    CancelRename();
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && SiteListKeyDown(VK_CONTROL)) {
    // Key-down messages carry virtual key codes, which for letters equal the capital letters, so
    // Shift and Caps Lock make no difference.
    switch (msg->wParam) {
      case 'A': inlineEditor_->SetSel(0, -1); return TRUE;
      case 'C': inlineEditor_->Copy(); return TRUE;
      case 'V': inlineEditor_->Paste(); return TRUE;
      case 'X': inlineEditor_->Cut(); return TRUE;
      case 'Z': inlineEditor_->Undo(); return TRUE;
      default: break;
    }
  }
  // What remains goes to the editor and not to ResizableDlg, so the dialog's key handling does not
  // get in first.
  return inlineEditor_->PreTranslateMessage(msg);
}

// The order of the two locals matters: the dialog is destroyed before the guard, so the callbacks
// in its destructor still run inside the running operation.
bool RunManageSitesDialog() {
  // Lowered after the dialog is gone, also when an exception passes.
  struct RunningOperation {
    RunningOperation() {
      if (GetSiteListNeighbours().beginRunningOperation) GetSiteListNeighbours().beginRunningOperation();
    }
    ~RunningOperation() {
      if (GetSiteListNeighbours().endRunningOperation) GetSiteListNeighbours().endRunningOperation();
    }
  } running;
  ManageCZSiteDialog dialog;
  return dialog.DoModal() == IDOK;
}
