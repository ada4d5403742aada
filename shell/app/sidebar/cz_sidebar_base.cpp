/*
 * Runs a floating frame with a tree of pages and, below it, a row with a link and a refresh
 * button. SelectionChanged finds the workspace around the selected window and moves the
 * subscriptions to it; the workspace's messages then lead to Refresh, at once or at the next idle
 * time. Clicks in the tree go the other way, to the workspace or to service slots that may be
 * empty. LayoutControls records in sharedSettingsShown_ whether the lower row is wanted, and
 * showing and painting follow that flag.
 */
#include "shell/app/sidebar/cz_sidebar_base.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "engine/model/selection/selection_manager.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/drawing/ui_look.h"
#include "foundation/strings/string_tables.h"
#include "images/store/url_object_store.h"
#include "platform/afx/window_dc.h"
#include "platform/fs/file_url.h"
#include "shell/app/look/look_utilities.h"
#include "shell/app/sidebar/sidebar_services.h"

namespace {

constexpr int kLinkAreaHeight = 20;
constexpr int kPlainBottomGap = 2;
constexpr int kRefreshImage = 902;
constexpr DWORD kRefreshButtonStyle = 0x5001000B;
constexpr DWORD kServedWindowForgotten = 0x2;

// One refresh of drafts and in-box at a time, whichever sidebar asks.
bool g_refreshingDrafts = false;

UIColorSet Colors() {
  UILook* look = GetUILook();
  return look ? look->UIColors() : UIColorSet();
}

void SetNormalFont(CWnd& window) {
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    window.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), FALSE);
}

// An empty service slot counts as no.
bool AnySiteHasSharedSettings() {
  const auto ask = GetSidebarServices().anySiteHasSharedSettings;
  return ask && ask();
}

CString UIText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

CString UIText(const char16_t* key, const CString& argument) {
  CString text;
  return FormatLocalizedString(text, key, argument);
}

// The workspace of the window or of its nearest frame above it.
FrameWorkspace* WorkspaceAround(HWND window) {
  // The search starts at the window itself. GetParent gives the owner of a popup window, so the
  // walk goes on from a floating window into the frame that owns it.
  for (HWND at = window; at; at = ::GetParent(at))
    if (FrameWorkspace* workspace = FindWorkspaceManager(at)) return workspace;
  return nullptr;
}

FileStateManager* FileStatesAround(HWND window) {
  for (HWND at = window; at; at = ::GetParent(at))
    if (FileStateManager* states = FileStateManager::FromFrameWindow(at)) return states;
  return nullptr;
}

}  // namespace

// Multiplies planes by bits per pixel: one plane of 8 bits gives 8 and counts as a palette
// display, one plane of 32 bits does not.
bool IsPaletteDisplay() {
  CClientDC screen(nullptr);
  return screen.GetDeviceCaps(PLANES) * screen.GetDeviceCaps(BITSPIXEL) == 8;
}

IMPLEMENT_DYNCREATE(CZSidebarBase, CFloaterFrame)

BEGIN_MESSAGE_MAP(CZSidebarBase, CFloaterFrame)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_CTLCOLORSTATIC, OnStaticColor)
ON_MESSAGE(kHyperlinkClickedMessage, OnTrackingLinkClicked)
ON_COMMAND(kSidebarRefreshCommand, OnRefreshCommand)
END_MESSAGE_MAP()

CZSidebarBase::CZSidebarBase() : tree_(new MyPagesTreeView) {}

CZSidebarBase::~CZSidebarBase() {
  // A registration left behind would have the idle loop call a destroyed sidebar.
  CancelPendingRebuild();
  // A tree whose window was made deletes itself with it.
  if (!created_) delete tree_;
}

int CZSidebarBase::OnCreate(LPCREATESTRUCT create) {
  if (CFloaterFrame::OnCreate(create) == -1) return -1;
  RECT client{};
  GetClientRect(&client);
  const RECT treeRect{0, 0, client.right, client.bottom - kPlainBottomGap};
  if (!tree_->Create(nullptr, u"My Pages Tree", WS_CHILD | WS_VISIBLE, treeRect, this, kSidebarTreeId)) return -1;
  created_ = true;  // from here the tree's window owns the tree
  const UIColorSet colors = Colors();
  tree_->SetBackgroundColor(IsPaletteDisplay() ? colors.face : colors.panelBackground);
  Listener<MyPagesTreeView*, const MyPagesTreeView::ClickMsg*>::ListenTo(&tree_->Clicks());
  Listener<MyPagesTreeView*, MyPagesTreeView::TooltipInfoMsg*>::ListenTo(&tree_->TooltipQuestions());
  // The link is made without WS_VISIBLE and stays hidden until Refresh shows it; LayoutControls
  // replaces this first rectangle.
  const RECT linkRect{5, client.bottom - 18, 1000, client.bottom - 18 + 20};
  trackingLink_.Create(u"", WS_CHILD, linkRect, this, kSidebarTrackingLinkId);
  trackingLink_.SetUnderlineMode(2);
  trackingLink_.SetNotifyWindow(this);
  SetNormalFont(trackingLink_);
  CreateRefreshButton();
  tooltips_.Create(this);
  return 0;
}

void CZSidebarBase::CreateRefreshButton() {
  CorvelURLObjectStore* store = GetURLObjectStore();
  StoredURLObject* image = store ? store->GetResourceImage(kRefreshImage, 0xFF00) : nullptr;
  // Without the image there is no button, which is why the other methods test its m_hWnd before
  // they use it.
  if (!image) return;
  const SIZE size = image->GetSize();
  if (refreshButton_.Create(u"", kRefreshButtonStyle, RECT{0, 0, size.cx, size.cy}, this, kSidebarRefreshCommand)) {
    refreshButton_.SetTransparent(TRUE);
    refreshButton_.SetButtonStyle(6);
    refreshButton_.SetImages(image, image, image, image);
    refreshButton_.SetStateValue(1);
    refreshButton_.Invalidate();
    refreshButton_.ShowWindow(SW_HIDE);
    // LayoutControls reserves the size the window really got, which need not be the size asked
    // for.
    RECT window{};
    refreshButton_.GetWindowRect(&window);
    refreshButtonSize_ = SIZE{window.right - window.left, window.bottom - window.top};
  }
  image->Release();
}

void CZSidebarBase::OnSize(UINT type, int cx, int cy) {
  CFloaterFrame::OnSize(type, cx, cy);
  LayoutControls(cx, cy);
}

void CZSidebarBase::LayoutControls(int cx, int cy) {
  // Before the tree has its window there is nothing to place.
  if (!created_) return;
  sharedSettingsShown_ = AnySiteHasSharedSettings();
  // With a height of 300 and the lower row wanted, the tree gets 280, the button starts at 284 and
  // the link at 286. Without the row the tree gets 298.
  const int height = cy - (sharedSettingsShown_ ? kLinkAreaHeight : kPlainBottomGap);
  tree_->SetWindowPos(nullptr, 0, 0, cx, height, SWP_NOZORDER);
  const int refreshWidth = refreshButtonSize_.cx;
  if (sharedSettingsShown_) {
    // For a width of 200 and a button 16 wide, the link starts at 5 and is 178 wide, so it ends at
    // 183, just before the button at 184.
    trackingLink_.SetWindowPos(nullptr, 5, cy - 14, cx - refreshWidth - 6, 18, SWP_NOZORDER);
    if (refreshButton_.m_hWnd)
      refreshButton_.SetWindowPos(nullptr, cx - refreshWidth, height + 4, refreshWidth, refreshButtonSize_.cy - 2,
                                  SWP_NOZORDER);
    SetControlTooltips();
  } else {
    trackingLink_.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER);
    if (refreshButton_.m_hWnd) refreshButton_.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER);
  }
}

void CZSidebarBase::SetControlTooltips() {
  if (!tooltips_.m_hWnd) return;
  // This runs on each layout with the lower row, so the old tools go first; otherwise they would
  // pile up.
  tooltips_.RemoveAllTools();
  tooltips_.AddWindowTool(&trackingLink_, UIText(u"my pages/tooltip/sent items hyperlink").GetString());
  if (refreshButton_.m_hWnd)
    tooltips_.AddWindowTool(&refreshButton_, UIText(u"my pages/tooltip/refresh drafts button").GetString());
}

void CZSidebarBase::Refresh() {
  // The rebuild done here also answers a queued one, which would only repeat it.
  CancelPendingRebuild();
  try {
    // The answer may have changed since the last layout. LayoutControls stores the new one, so it
    // has to run before the flag picks SW_SHOW or SW_HIDE below.
    if (AnySiteHasSharedSettings() != sharedSettingsShown_) {
      RECT client{};
      GetClientRect(&client);
      LayoutControls(client.right, client.bottom);
    }
    SetNormalFont(trackingLink_);
    trackingLink_.SetLinkText(u"<a>" + UIText(u"my pages/draft tracking/hyperlink/title") + u"</a>");
    const int show = sharedSettingsShown_ ? SW_SHOW : SW_HIDE;
    trackingLink_.ShowWindow(show);
    if (refreshButton_.m_hWnd) refreshButton_.ShowWindow(show);
    tree_->BeginUpdate();
    // The destructor ends the update even when PopulateTree throws; without it the tree would be
    // left inside BeginUpdate.
    struct UpdateEnd {
      MyPagesTreeView* tree;
      ~UpdateEnd() { tree->EndUpdate(); }
    } end{tree_};
    tree_->DeleteAll();
    PopulateTree();
  } catch (...) {
    // The tree stays as far as it was filled.
  }
  tree_->Invalidate();
}

void CZSidebarBase::RefreshDrafts() {
  if (g_refreshingDrafts) return;
  g_refreshingDrafts = true;
  const SidebarServices& services = GetSidebarServices();
  // A throw from the first service skips the second. Swallowing it lets control reach the reset of
  // the flag, without which later calls would all return early.
  try {
    if (services.refreshDraftsAndInbox) services.refreshDraftsAndInbox(workspace_, 1);
    if (services.scheduleRefresh) services.scheduleRefresh(workspace_);
  } catch (...) {
    // The next refresh tries again.
  }
  g_refreshingDrafts = false;
}

void CZSidebarBase::OnTreeClick(const MyPagesTreeView::ClickMsg& message) {
  if (!workspace_) return;
  // This address stands for the browser item and is no place to go to, so it is handled before
  // GoToURL.
  if (message.address == kBrowserItemAddress) {
    if (const auto show = GetSidebarServices().showBrowser) show(workspace_);
    return;
  }
  // The kind is the index into this table: 0 edits, 1 opens the in-box state, 2 browses. Other
  // kinds are ignored.
  static constexpr int kStateOfKind[] = {kWorkspaceEdit, kWorkspaceInBox, kWorkspaceBrowse};
  if (message.kind < 0 || message.kind > 2) return;
  workspace_->GoToURL(message.address, kStateOfKind[message.kind], 1, 0);
}

void CZSidebarBase::OnTreeTooltip(MyPagesTreeView::TooltipInfoMsg& message) {
  const CString& address = message.address;
  // These two items are not pages; the message text is left as it came.
  if (address == kBrowserItemAddress || address == kSentItemsAddress) return;
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  std::vector<CString> lines;
  const SidebarServices& services = GetSidebarServices();
  DraftFacts draft;
  // The first case that fits decides the lines: a temporary site shows just the file path, a known
  // draft its sending facts, and anything else its address. The site can be null, so the lines
  // that depend on it are left out then.
  if (site && site->m_IsTemporary) {
    lines.push_back(UIText(u"workspace/tooltip/direct draft", CString(pl::FileURLToPath(address.View()))));
  } else if (services.findDraftFacts && services.findDraftFacts(address, draft)) {
    lines.push_back(UIText(u"workspace/tooltip/url", draft.deployedAddress));
    if (site) lines.push_back(UIText(u"workspace/tooltip/sender", draft.sender));
    lines.push_back(UIText(u"workspace/tooltip/date sent", FormatShortDateTime(draft.timeSent)));
    if (site) lines.push_back(UIText(u"workspace/tooltip/site", site->m_SiteName));
  } else {
    // The friendly form needs both the service and a workspace; failing either, the raw address is
    // shown.
    const CString friendly =
        services.friendlyAddress && workspace_ ? services.friendlyAddress(workspace_, address) : address;
    lines.push_back(UIText(u"workspace/tooltip/url", friendly));
    if (site) lines.push_back(UIText(u"workspace/tooltip/site", site->m_SiteName));
  }
  // The lines are added to whatever text the message holds, with breaks only between them: three
  // lines get two breaks.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) message.text += u"\r\n";
    message.text += lines[i];
  }
}

void CZSidebarBase::OnStateChange(FrameWorkspace*, const StateChangeMsg& message) {
  // A change of the browser title alone renames one item instead of rebuilding the tree; -1 means
  // the tree has no such item.
  if (!message.browseTitleOnly) {
    Refresh();
  } else if (browserItem_ != -1) {
    tree_->SetItemTitle(browserItem_, GetBrowserTitle());
  }
}

void CZSidebarBase::OnDraftsChanged(FrameWorkspace*, bool changed) {
  // A registration that is not zero means a rebuild is already queued, so ten notices before the
  // next idle time cause one Refresh.
  if (!changed || rebuildRegistration_) return;
  if (FAILED(AddIdleHandler(this, 0, &rebuildRegistration_))) {
    // Without an idle loop the notice is answered at once.
    rebuildRegistration_ = 0;
    Refresh();
  }
}

BOOL CZSidebarBase::OnIdle(LONG) {
  // Makes the handler run once per registration. Refresh cancels too, but it is not called when
  // the window is gone.
  CancelPendingRebuild();
  if (m_hWnd) Refresh();
  return FALSE;
}

void CZSidebarBase::CancelPendingRebuild() {
  if (rebuildRegistration_) RemoveIdleHandler(rebuildRegistration_);
  // Zero lets OnDraftsChanged queue again and makes a second cancel do nothing.
  rebuildRegistration_ = 0;
}

void CZSidebarBase::SelectionChanged(DWORD changes, ICorvelSelection* source) {
  if (!(changes & kSelectionWindowChanged)) return;
  // The window is going away, so the pointers are dropped without asking the source for a new one.
  if (changes & kServedWindowForgotten) {
    workspace_ = nullptr;
    fileStateManager_ = nullptr;
  } else {
    HWND window = nullptr;
    DWORD kind = 0;
    RunRange range;
    // A source that gives no answer leaves the workspace and its subscriptions as they were.
    if (!source || FAILED(source->Get(&kind, &range, &window))) return;
    workspace_ = WorkspaceAround(window);
    fileStateManager_ = FileStatesAround(window);
  }
  // Each message type has its own subscriptions, so both are ended before the new workspace is
  // joined; otherwise the former one would go on causing rebuilds. The tree's listeners are
  // separate and stay.
  Listener<FrameWorkspace*, const StateChangeMsg*>::StopListeningToAll();
  Listener<FrameWorkspace*, bool>::StopListeningToAll();
  if (workspace_) {
    Listener<FrameWorkspace*, const StateChangeMsg*>::ListenTo(&workspace_->StateChanges());
    Listener<FrameWorkspace*, bool>::ListenTo(&workspace_->DraftsChanged());
  }
  Refresh();
}

BOOL CZSidebarBase::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  // The tree's rectangle is turned from screen to client coordinates and cut out of the fill, so
  // erasing does not paint over the tree.
  if (created_) {
    RECT treeRect{};
    tree_->GetWindowRect(&treeRect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&treeRect), 2);
    dc->ExcludeClipRect(&treeRect);
  }
  dc->FillSolidRect(&client, Colors().panelBackground);
  return TRUE;
}

void CZSidebarBase::OnPaint() {
  // Made before the early return because its constructor calls BeginPaint, which validates the
  // window; without that WM_PAINT would keep coming.
  CPaintDC dc(this);
  if (!sharedSettingsShown_) return;
  RECT client{};
  GetClientRect(&client);
  CPen pen(PS_SOLID, 1, Colors().workspaceDark);
  CPen* old = dc.SelectObject(&pen);
  // In a client area 300 high the line lies at 281, just under the tree that ends at 280.
  dc.MoveTo(0, client.bottom - 19);
  dc.LineTo(client.right - 1, client.bottom - 19);
  // The pen must be out of the device context before its destructor deletes it.
  dc.SelectObject(old);
}

LRESULT CZSidebarBase::OnStaticColor(WPARAM dc, LPARAM) {
  ::SetBkColor(reinterpret_cast<HDC>(dc), Colors().panelBackground);
  // The null brush paints nothing, so the background from OnEraseBkgnd stays visible; a stock
  // object needs no deleting.
  return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
}

LRESULT CZSidebarBase::OnTrackingLinkClicked(WPARAM, LPARAM) {
  if (const auto show = GetSidebarServices().showDraftTrackingPage) show(workspace_);
  return 0;
}

// The message type picks among these overloads, and each passes its message on to the handler for
// it.
int CZSidebarBase::ListenToMessage(MyPagesTreeView*, const MyPagesTreeView::ClickMsg* message) {
  OnTreeClick(*message);
  return 0;
}

int CZSidebarBase::ListenToMessage(MyPagesTreeView*, MyPagesTreeView::TooltipInfoMsg* message) {
  OnTreeTooltip(*message);
  return 0;
}

int CZSidebarBase::ListenToMessage(FrameWorkspace* manager, const StateChangeMsg* message) {
  OnStateChange(manager, *message);
  return 0;
}

int CZSidebarBase::ListenToMessage(FrameWorkspace* manager, bool changed) {
  OnDraftsChanged(manager, changed);
  return 0;
}
