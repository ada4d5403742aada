/*
 * Runs a frame's status bar: it lays out the panes, places child windows in two of them, passes
 * the browser's status text to the frame and offers a menu of window sizes. Browser notices arrive
 * through the listener and end in ShowBrowserStatus or ResetPanes. A click on the active size pane
 * builds the menu, whose choice returns through OnCommand to OnWindowSizeCommand. Flags decide
 * whether the size and download panes respond and whether the pane 0 child may appear. CreateBar
 * has to succeed before the panes are used, and many methods check the window because they can
 * also run after it is gone.
 */
#include "shell/app/frames/status/corvel_status_bar.h"

#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/document.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/menu.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/view.h"
#include "platform/base/system/show_window.h"
#include "platform/commctrl/status_bar_control.h"
#include "platform/menu/menu.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/screen_areas.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

bool HasSchemeAndMore(const CString& text, const char16_t* scheme) {
  const int length = static_cast<int>(std::char_traits<char16_t>::length(scheme));
  // The text must be longer than the scheme, so a bare "qv:" is still shown. The comparison is
  // case-sensitive.
  return text.GetLength() > length && text.Left(length) == scheme;
}

// Pane 0 takes the width the other panes leave, and is drawn without borders.
constexpr UINT kPaneStretch = SBPS_STRETCH | SBPS_NOBORDERS;

}  // namespace

CString FilterBrowserStatusText(const CString& text) {
  for (const char16_t* scheme : {u"qvjs:", u"qv:", u"qvbrowse:"})
    if (HasSchemeAndMore(text, scheme)) return CString();
  return text;
}

CString WindowSizePresetText(const WindowSizePrefs::Entry& entry) {
  CString text;
  // A size of zero or less counts as not fixed: 800 by 600 gives "800 x 600 ", 800 alone gives
  // "800w " and 600 alone "600h ", each followed by the description.
  if (entry.width > 0 && entry.height > 0) {
    text.Format(u"%d x %d ", entry.width, entry.height);
  } else if (entry.width > 0) {
    text.Format(u"%dw ", entry.width);
  } else if (entry.height > 0) {
    text.Format(u"%dh ", entry.height);
  } else {
    return text;
  }
  return text + entry.description;
}

std::vector<WindowSizeMenuItem> WindowSizeMenuItems(const std::vector<WindowSizePrefs::Entry>& presets,
                                                    bool frameMaximised, const CString& prefsText) {
  std::vector<WindowSizeMenuItem> items;
  for (size_t i = 0; i < presets.size() && i < WindowSizePrefs::kMaxEntries; ++i) {
    const CString text = WindowSizePresetText(presets[i]);
    // The id comes from the preset's place in the list, not in the menu. If entry 1 is blank and
    // left out, entry 2 still gets 21902, and OnWindowSizeCommand finds the right entry by
    // subtracting 21900.
    if (!text.IsEmpty()) items.push_back({kWindowSizeFirstCommand + static_cast<UINT>(i), text, frameMaximised});
  }
  items.push_back({0, CString(), false});
  items.push_back({kWindowSizePrefsCommand, prefsText, false});
  return items;
}

WindowSizeChange ComputeWindowSizeChange(const WindowSizePrefs::Entry& preset, const RECT& frame, const RECT& view,
                                         SIZE maximised) {
  WindowSizeChange change;
  const int frameWidth = frame.right - frame.left;
  const int frameHeight = frame.bottom - frame.top;
  int width = preset.width;
  int height = preset.height;
  // The preset names the view's size, so whatever the frame has around the view is added. With a
  // frame 1000 wide and a view 980 wide, a preset of 800 makes the frame 820 wide. A size that is
  // not fixed stays zero and gets nothing added.
  if (width > 0) width += frameWidth - (view.right - view.left);
  if (height > 0) height += frameHeight - (view.bottom - view.top);
  if (height > maximised.cy) {
    height = maximised.cy;
    change.tooBig = true;
  } else if (width > maximised.cx) {
    change.tooBig = true;
  }
  // Cut apart from the test above, since that branch is skipped when the height was already too
  // big.
  if (width > maximised.cx) width = maximised.cx;
  if (width > 0) {
    change.resize = true;
    // A preset that fixes only one size keeps the frame's present measure for the other.
    change.size = SIZE{width, height < 1 ? frameHeight : height};
  } else if (height > 0) {
    change.resize = true;
    change.size = SIZE{frameWidth, height};
  }
  return change;
}

BEGIN_MESSAGE_MAP(CorvelStatusBar, CStatusBar)
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CorvelStatusBar::CorvelStatusBar(CFrameWnd* frame) : frame_(frame) {
  // These defaults can be replaced by the owner. The menu code calls presets, frameMaximised and
  // presetView without testing them, so they must never be left empty; the other handlers are
  // tested before use.
  presets = [] { return GetPrefsModel().windowSizes.entries; };
  // An unseen frame's presets stay usable: scripts size pages in them.
  frameMaximised = [this] { return frame_ != nullptr && (frame_->GetStyle() & WS_MAXIMIZE) != 0 && !FrameHidden(); };
  showTooBig = [this] { AppMessageBoxId(this, kWindowSizeTooBigText, MB_OK | MB_ICONINFORMATION, 0); };
  openPreferences = [] { GetFrameCommandServices().ShowPreferences(kWindowSizePrefsPage); };
  presetView = [this]() -> CWnd* {
    CDocument* page = frame_ != nullptr ? frame_->GetActiveDocument() : nullptr;
    // The list is tested because front() on an empty one is undefined.
    if (page == nullptr || page->GetViews().empty()) return nullptr;
    return page->GetViews().front();
  };
}

bool CorvelStatusBar::FrameHidden() const {
  const CorvelFrame* page = frame_ != nullptr ? CastToCorvelFrame(frame_) : nullptr;
  return page != nullptr && page->IsHidden();
}

bool CorvelStatusBar::FrameBrowsing() const {
  const CorvelFrame* page = frame_ != nullptr ? CastToCorvelFrame(frame_) : nullptr;
  return page != nullptr && page->GetViewMode() == 1;
}

CorvelStatusBar::~CorvelStatusBar() {
  // A child's window may already have gone together with the bar's own, hence the check on the
  // handle.
  if (paneZeroChild_ && ::IsWindow(paneZeroChild_->m_hWnd)) paneZeroChild_->DestroyWindow();
  if (paneFourChild_ && ::IsWindow(paneFourChild_->m_hWnd)) paneFourChild_->DestroyWindow();
}

BOOL CorvelStatusBar::CreateBar(UINT id) {
  CWnd* parent = frame_;
  if (parent == nullptr || !Create(parent, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, id)) return FALSE;
  const UINT none[kStatusPaneCount] = {0, 0, 0, 0, 0};
  // The indicators create the five panes, so they must be set before SetPaneInfo can address any
  // of them.
  if (!SetIndicators(none, kStatusPaneCount)) return FALSE;
  // Panes 1 to 4 each start at a twelfth of the screen's width, 160 on a screen 1920 wide.
  const int paneWidth = ::GetSystemMetrics(SM_CXSCREEN) / 12;
  SetPaneInfo(0, 0, kPaneStretch, 0);
  for (int i = 1; i < kStatusPaneCount; ++i) SetPaneInfo(i, 0, SBPS_NORMAL, paneWidth);
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()));
  SendMessage(SB_SETMINHEIGHT, kStatusMinHeight);
  // Comes last, so an override finds the panes, the font and the minimum height already in place.
  ResetPanes();
  return TRUE;
}

void CorvelStatusBar::OnBrowserChanged(FrameBrowser* browser) {
  if (browser != nullptr) ResetPanes();
}

void CorvelStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  if (auto* page = dynamic_cast<CZCorvelFrame*>(frame_); page != nullptr && !page->IsHidden()) page->OnIdleStatus();
  CStatusBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

void CorvelStatusBar::UpdatePanes() {
  // The framework's pass alone: the bar's own idle pass would bring the
  // frame's idle status back here.
  if (frame_ != nullptr && ::IsWindow(m_hWnd)) CStatusBar::OnUpdateCmdUI(frame_, FALSE);
}

void CorvelStatusBar::OnDestroy() {
  // Done before the base class handles the message, while the bar's window still exists and its
  // panes can be changed.
  DestroyPaneZeroChild();
  SetPaneText(0, u" ");
  CStatusBar::OnDestroy();
}

void CorvelStatusBar::ShowBrowserStatus(const CString& browserText) {
  if (frame_ == nullptr) return;
  messageText = FilterBrowserStatusText(browserText);
  frame_->SetMessageText(messageText);
}

void CorvelStatusBar::AttachToFrameBrowser(FrameBrowser* browser) {
  // Dropping the earlier browser first keeps the bar from hearing two at once. A null browser just
  // detaches.
  browserListener_.StopListeningToAll();
  if (browser != nullptr) browserListener_.ListenTo(&browser->Notifications());
}

int CorvelStatusBar::BrowserStatusListener::ListenToMessage(FrameBrowser* sender, long code) {
  // Notices can still arrive when the bar's window is gone or it has no frame; they are ignored.
  if (!::IsWindow(bar_.m_hWnd) || bar_.frame_ == nullptr) return 0;
  if (code == kBrowserStatusChanged && sender != nullptr) bar_.OnBrowserStatus(sender->StatusText());
  if (code == kBrowserBusyChanged) bar_.OnBrowserChanged(sender);
  return 0;
}

void CorvelStatusBar::HidePaneZeroChild() {
  // Cleared even when there is no child yet, so one set later stays out of sight on resizing until
  // AllowPaneZeroChild or a mouse move permits it.
  paneZeroChildMayShow_ = false;
  if (!paneZeroChild_) return;
  if (::IsWindow(m_hWnd)) SetPaneStyle(0, kPaneStretch);
  if (::IsWindow(paneZeroChild_->m_hWnd)) paneZeroChild_->ShowWindow(SW_HIDE);
}

void CorvelStatusBar::AllowPaneZeroChild() {
  if (sizeMenuAllowed_) paneZeroChildMayShow_ = true;
}

void CorvelStatusBar::SetPaneZeroChild(std::unique_ptr<CWnd> child) {
  // The bar owns the child. The old one's window is destroyed before the new one is taken over;
  // the new one is placed and shown at the next OnSize.
  DestroyPaneZeroChild();
  paneZeroChild_ = std::move(child);
}

void CorvelStatusBar::SetPaneFourChild(std::unique_ptr<CWnd> child) {
  DestroyPaneFourChild();
  paneFourChild_ = std::move(child);
}

void CorvelStatusBar::DestroyPaneZeroChild() {
  if (!paneZeroChild_) return;
  if (::IsWindow(paneZeroChild_->m_hWnd)) paneZeroChild_->DestroyWindow();
  paneZeroChild_.reset();
  if (::IsWindow(m_hWnd)) SetPaneStyle(0, kPaneStretch);
}

void CorvelStatusBar::DestroyPaneFourChild() {
  if (!paneFourChild_) return;
  if (::IsWindow(paneFourChild_->m_hWnd)) paneFourChild_->DestroyWindow();
  paneFourChild_.reset();
  if (::IsWindow(m_hWnd)) SetPaneStyle(4, kPaneStretch);
}

void CorvelStatusBar::ClearWindowSizePane() {
  // Leaves at once when the pane is already clear, which spares a repaint. Clearing the flag also
  // stops clicks from opening the size menu.
  if (!windowSizePaneActive_) return;
  windowSizePaneActive_ = false;
  SetPaneStyle(1, SBPS_NOBORDERS);
  SetPaneText(1, u"");
  Invalidate();
}

void CorvelStatusBar::ClearDownloadPane() {
  if (!downloadPaneActive_) return;
  // From here ShowDownloadSize ignores new texts until the pane is made active again.
  downloadPaneActive_ = false;
  SetPaneStyle(2, SBPS_NOBORDERS);
  SetPaneText(2, u"");
  Invalidate();
}

void CorvelStatusBar::ShowDownloadSize(const CString& text) {
  // An unchanged text is not set again, which avoids needless redrawing.
  if (downloadPaneActive_ && GetPaneText(2) != text) SetPaneText(2, text);
}

void CorvelStatusBar::OnSize(UINT nType, int cx, int cy) {
  // The base class goes first, so that the pane rectangles read below fit the new size.
  CStatusBar::OnSize(nType, cx, cy);
  if (paneZeroChild_ && paneZeroChildMayShow_ && ::IsWindow(paneZeroChild_->m_hWnd)) {
    RECT pane;
    GetItemRect(0, &pane);
    paneZeroChild_->MoveWindow(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top);
    paneZeroChild_->ShowWindow(SW_SHOW);
  }
  const bool fourShown = paneFourChild_ && ::IsWindow(paneFourChild_->m_hWnd);
  // The pane's width must be set before its rectangle is read. Without a live child the pane
  // shrinks to nothing.
  SetPaneInfo(4, 0, SBPS_NOBORDERS, fourShown ? kPaneFourChildWidth : 0);
  if (fourShown) {
    RECT pane;
    GetItemRect(4, &pane);
    // The child is aligned to the pane's right edge: with that edge at 900 it covers 850 to 900.
    paneFourChild_->MoveWindow(pane.right - kPaneFourChildWidth, pane.top, kPaneFourChildWidth, pane.bottom - pane.top);
  }
}

void CorvelStatusBar::OnMouseMove(UINT nFlags, CPoint point) {
  // This only gives permission. The child itself appears at the next OnSize.
  if (sizeMenuAllowed_ && frame_ != nullptr && !FrameHidden() && !FrameBrowsing()) paneZeroChildMayShow_ = true;
  CStatusBar::OnMouseMove(nFlags, point);
}

void CorvelStatusBar::OnLButtonDown(UINT nFlags, CPoint point) {
  RECT pane;
  GetItemRect(1, &pane);
  const bool inPane = point.x >= pane.left && point.x < pane.right && point.y >= pane.top && point.y < pane.bottom;
  if (windowSizePaneActive_ && inPane && sizeMenuAllowed_) {
    // The click is in the bar's own coordinates, but a popup menu is placed in screen coordinates.
    CPoint screen = point;
    ClientToScreen(&screen);
    ShowSizeMenu(screen);
    return;
  }
  CStatusBar::OnLButtonDown(nFlags, point);
}

void CorvelStatusBar::ShowSizeMenu(CPoint screenPoint) {
  if (clearFrameLinkText) clearFrameLinkText();
  CString prefsText;
  prefsText.LoadString(kWindowSizePrefsText);
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  for (const WindowSizeMenuItem& item : WindowSizeMenuItems(presets(), frameMaximised(), prefsText)) {
    if (item.id == 0) {
      menu.AppendMenu(MF_SEPARATOR);
    } else {
      menu.AppendMenu(MF_STRING | (item.grayed ? MF_GRAYED : 0), item.id, item.text);
    }
  }
  // The bar is the menu's owner, so the chosen item comes back to it as a command and is handled
  // in OnCommand.
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

BOOL CorvelStatusBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The whole range from 21900 to 21999 is taken here, even an id with no preset behind it, which
  // OnWindowSizeCommand then drops.
  if (id >= kWindowSizeFirstCommand && id <= kWindowSizePrefsCommand) {
    OnWindowSizeCommand(id);
    return TRUE;
  }
  return CStatusBar::OnCommand(wParam, lParam);
}

void CorvelStatusBar::OnWindowSizeCommand(UINT id) {
  if (id == kWindowSizePrefsCommand) {
    if (openPreferences) openPreferences();
    return;
  }
  const std::vector<WindowSizePrefs::Entry> list = presets();
  const size_t index = id - kWindowSizeFirstCommand;
  CWnd* view = presetView();
  // The list is fetched anew and may be shorter than when the menu was built, so the index is
  // checked. An id below the first command would wrap to a huge index and fail here too.
  if (frame_ == nullptr || view == nullptr || index >= list.size()) return;
  RECT frameRect;
  RECT viewRect;
  frame_->GetWindowRect(&frameRect);
  view->GetWindowRect(&viewRect);
  RECT work;
  // The limit is the primary monitor's work area, whichever monitor the frame is on.
  GetWorkArea(work);
  const WindowSizeChange change =
      ComputeWindowSizeChange(list[index], frameRect, viewRect, SIZE{work.right - work.left, work.bottom - work.top});
  // The message comes before the resize, and the frame still takes the size that was cut to fit.
  if (change.tooBig && showTooBig) showTooBig();
  if (change.resize)
    frame_->SetWindowPos(nullptr, 0, 0, change.size.cx, change.size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (updateFramePanes) updateFramePanes();
}
