/*
 * Shows the action bar's text and icon in a bar of the frame window. State changes of the
 * workspace queue one idle-time update, which gathers the facts, builds the text and compares it
 * with what the link control holds. A changed text is put in while the bar is hidden; then the bar
 * is laid out and shown, and an empty text leaves it hidden. The frame asks CalcFixedLayout for
 * the size, so each change of visibility is followed by a new frame layout.
 */
#include "workflow/workspace/actionbar/info_bar.h"

#include <algorithm>
#include <utility>

#include "SiteFTP/transfer/notes_cache.h"
#include "foundation/drawing/ui_font_table.h"
#include "images/store/url_object_store.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/window_dc.h"
#include "platform/win/paint/rect.h"
#include "shell/app/corvel_app.h"
#include "workflow/workspace/actionbar/action_bar_facts.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr UINT kInfoBarLinkId = 1;
constexpr UINT kInfoBarIconId = 2;
constexpr int kInfoBarMargin = 4;
constexpr int kInfoBarIconLeft = 8;
constexpr int kInfoBarTextGap = 13;
constexpr int kInfoBarRightMargin = 8;
// The icon and the text stand this far inside the bar's height.
constexpr int kInfoBarHeightExtra = 11;
constexpr int kInfoBarWidthExtra = 3;
// With the toolbars' update pass: after the page-state results.
constexpr int kInfoBarIdlePriority = 5;

// The icon control takes the store's picture.
class InfoBarIconTarget final : public PictureTarget {
 public:
  explicit InfoBarIconTarget(CFloaterStaticBitmap& icon) : icon_(icon) {}
  int SetImage(CorvelURLObject* picture) override {
    icon_.SetImage(picture);
    return 1;
  }

 private:
  CFloaterStaticBitmap& icon_;
};

}  // namespace

BEGIN_MESSAGE_MAP(InfoBar, CControlBar)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(kHyperlinkClickedMessage, OnLinkClicked)
END_MESSAGE_MAP()

InfoBar::InfoBar() { background_.CreateSolidBrush(kInfoBarBackground); }

// Listening ends and a queued idle handler is taken back, so that neither can call a bar that is
// gone.
InfoBar::~InfoBar() {
  Listener<FrameWorkspace*, const StateChangeMsg*>::StopListeningToAll();
  Listener<WorkspaceManager*, bool>::StopListeningToAll();
  if (updateNode_ != nullptr)
    if (CorvelApp* app = GetCorvelApp()) app->RemoveIdleHandler(updateNode_);
}

// The children start with empty rectangles and get their places from Layout. A result of -1 makes
// the window creation fail.
int InfoBar::OnCreate(LPCREATESTRUCT create) {
  if (CControlBar::OnCreate(create) == -1) return -1;
  const RECT none{0, 0, 0, 0};
  if (!icon_.Create(u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, none, this, kInfoBarIconId)) return -1;
  // SS_NOPREFIX keeps an ampersand in the text from being read as a shortcut mark.
  if (!link_.Create(u"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, none, this, kInfoBarLinkId)) return -1;
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    link_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*font)), FALSE);
  link_.SetUnderlineMode(2);
  link_.SetNotifyWindow(this);
  // The bar follows the workspace only if it can be found at this moment.
  if (WorkspaceManager* workspace = Workspace()) {
    Listener<FrameWorkspace*, const StateChangeMsg*>::ListenTo(&workspace->StateChanges());
    Listener<WorkspaceManager*, bool>::ListenTo(&workspace->ToolbarSwitches());
  }
  return 0;
}

// Looked up at each use and not kept, so callers must expect null when there is no frame or no
// matching workspace.
WorkspaceManager* InfoBar::Workspace() const {
  CFrameWnd* frame = GetParentFrame();
  return frame ? dynamic_cast<WorkspaceManager*>(FindWorkspaceManager(frame->m_hWnd)) : nullptr;
}

// A change that concerns only the browse title cannot alter the bar's text and is skipped.
int InfoBar::ListenToMessage(FrameWorkspace*, const StateChangeMsg* message) {
  if (!message->browseTitleOnly) QueueUpdate();
  return 0;
}

void InfoBar::QueueUpdate() {
  // A set node means an update is waiting already, so a burst of state changes leads to one
  // update.
  if (updateNode_ != nullptr) return;
  CorvelApp* app = GetCorvelApp();
  if (app == nullptr || app->AddIdleHandler(this, kInfoBarIdlePriority, &updateNode_) != S_OK) {
    // Without the application's idle time there is nothing to wait for.
    updateNode_ = nullptr;
    Update();
  }
}

BOOL InfoBar::OnIdle(LONG) {
  // The node is cleared before the update runs, so a state change arriving during it can queue the
  // next one.
  if (CorvelApp* app = GetCorvelApp()) app->RemoveIdleHandler(std::exchange(updateNode_, nullptr));
  Update();
  return FALSE;
}

// The text stays in the link control. The next Update finds the bar hidden with text to show and
// brings it back, even if the text is the same.
int InfoBar::ListenToMessage(WorkspaceManager*, bool switched) {
  if (switched && IsVisible()) {
    ShowWindow(SW_HIDE);
    RelayoutFrame();
  }
  return 0;
}

LRESULT InfoBar::OnLinkClicked(WPARAM, LPARAM address) {
  if (WorkspaceManager* workspace = Workspace())
    workspace->OpenLink(CString(reinterpret_cast<const char16_t*>(address)));
  return 1;
}

BOOL InfoBar::OnEraseBkgnd(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  dc->FillRect(&client, &background_);
  // TRUE tells Windows that the background is done, so it is not erased again.
  return TRUE;
}

void InfoBar::OnSize(UINT type, int cx, int cy) {
  CControlBar::OnSize(type, cx, cy);
  if (!fixedLayout_) Layout(cx);
}

// With fixedLayout_ set, the sizes of the last Layout are returned unchanged.
CSize InfoBar::CalcFixedLayout(BOOL, BOOL) {
  if (!fixedLayout_) {
    RECT client;
    GetClientRect(&client);
    Layout(client.right - client.left);
  }
  return CSize(barWidth_, barHeight_);
}

// The frame lays its bars out at each change of its own layout, the bar
// hidden or not: the windows move only when their places change, and the
// text is measured without sizing the link's window to do it.
void InfoBar::Layout(int width) {
  // A size message can arrive before OnCreate has made both children; there is nothing to measure
  // then.
  if (!::IsWindow(link_.m_hWnd) || !::IsWindow(icon_.m_hWnd)) return;
  RECT iconRect;
  icon_.GetWindowRect(&iconRect);
  const int iconWidth = iconRect.right - iconRect.left;
  const int iconHeight = iconRect.bottom - iconRect.top;
  const int x = iconWidth + kInfoBarTextGap;
  // With a bar 400 wide and an icon 16 wide, the text starts at 29 and gets 400 - 29 - 8 = 363. A
  // very narrow bar gives 0, never a negative width.
  const int textWidth = std::max(width - x - kInfoBarRightMargin, 0);
  const int height = std::max(link_.TextHeight(textWidth), iconHeight);
  const RECT place{x, kInfoBarMargin, x + textWidth, kInfoBarMargin + height};
  if (!::EqualRect(&place, &linkPlace_)) {
    icon_.SetWindowPos(nullptr, kInfoBarIconLeft, kInfoBarMargin, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    link_.SetWindowPos(nullptr, x, kInfoBarMargin, textWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
    linkPlace_ = place;
  }
  barWidth_ = width + kInfoBarWidthExtra;
  // The taller of text and icon decides: a text 20 high beside an icon 16 high makes a bar of 31.
  barHeight_ = height + kInfoBarHeightExtra;
}

void InfoBar::RelayoutFrame() {
  CFrameWnd* frame = GetParentFrame();
  if (frame == nullptr) return;
  frame->RecalcLayout();
  frame->Invalidate(TRUE);
  frame->UpdateWindow();
}

// Does nothing when the bar is already in the wanted state, which spares the frame a layout and
// repaint.
void InfoBar::Show(bool show) {
  if (IsVisible() == show) return;
  CFrameWnd* frame = GetParentFrame();
  if (show && frame != nullptr)
    frame->ShowControlBar(this, TRUE, FALSE);
  else
    ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  RelayoutFrame();
}

void InfoBar::Update() {
  WorkspaceManager* workspace = Workspace();
  if (workspace == nullptr) return;
  // Declared before the facts and kept to the end of the function, so it covers all design note
  // lookups of this update.
  QVNotesCache notes(NotesCacheKeepCurrent);
  WorkspaceActionBarFacts facts(*workspace);
  Update(facts);
}

void InfoBar::Update(ActionBarFacts& facts) {
  const ActionBarText shown = BuildActionBarText(facts);
  CString current;
  link_.GetLinkText(current);
  // An unchanged text needs no work if the bar is visible or has nothing to show. A hidden bar
  // with text goes on and is shown again.
  if (shown.text == current && (IsVisible() || shown.text.IsEmpty())) return;
  if (IsVisible()) Show(false);
  link_.SetLinkText(shown.text);
  imageId_ = shown.image;
  if (CorvelURLObjectStore* store = GetURLObjectStore()) {
    // Layout reads the size of the icon's window, so the picture is set before it runs.
    InfoBarIconTarget target(icon_);
    store->SetControlImage(&target, shown.image, kInfoBarImageTransparent);
  }
  if (shown.text.IsEmpty()) return;
  RECT client;
  GetClientRect(&client);
  // Must come before Show, whose frame layout uses the bar's new size.
  Layout(client.right - client.left);
  Show(true);
}

// The caller owns the bar, which has no window yet; the parent argument is not used.
std::unique_ptr<CControlBar> MakeInfoBar(CWnd*) { return std::make_unique<InfoBar>(); }
