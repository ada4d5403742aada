// A document frame's own painting: the frame background around its
// content, the panel behind the toolbar row and the views, and the lines
// that frame the browser.
#include "foundation/drawing/offscreen_buffer.h"
#include "foundation/drawing/ui_look.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/rect.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/services/app_services.h"
#include "shell/dialogs/base/product_name.h"

namespace {

// Off until the first frame has loaded: frames made before then leave
// their background alone.
bool g_framePaintingOn = false;

// The panel's header when the toolbar that sets it is missing.
constexpr int kDefaultPanelHeader = 25;
constexpr RECT kFramePanelInset{5, 6, 8, 9};

void FillFrameLine(HDC dc, int left, int right, int y, int colourIndex) {
  const RECT line{left, y, right, y + 1};
  ::FillRect(dc, &line, ::GetSysColorBrush(colourIndex));
}

}  // namespace

BOOL CZCorvelFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  const bool wasInOpen = SetInOpen(true);
  const BOOL loaded = CorvelFrame::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
  SetInOpen(wasInOpen);
  // Named after the program until the page's title takes over at idle.
  if (loaded) {
    CString product;
    GetProductName(product);
    SetWindowText(product);
    // A page window of its own carries the main menu bar (its shortcuts
    // come with its toolbars).
    if (CorvelApp* app = GetCorvelApp(); app != nullptr && !IsMdiChild())
      app->Services().SetScriptMenuBar(this, kMainMenuBarId);
  }
  g_framePaintingOn = true;
  return loaded;
}

RECT CZCorvelFrame::FramePanelRect() const {
  RECT client;
  GetClientRect(&client);
  return RECT{client.left + kFramePanelInset.left, client.top + kFramePanelInset.top,
              client.right - kFramePanelInset.right, client.bottom - kFramePanelInset.bottom};
}

int CZCorvelFrame::FramePanelHeader() const {
  const FrameWorkspace* workspace = FindWorkspaceManager(m_hWnd);
  const bool browsing = workspace != nullptr && workspace->CurrentState() == kWorkspaceBrowse;
  const int height =
      scriptToolbars_ ? scriptToolbars_->ToolbarClientHeight(browsing ? kBrowserToolbarId : kObjectsToolbarId) : -1;
  return height >= 0 ? height : kDefaultPanelHeader;
}

LRESULT CZCorvelFrame::OnEraseBackground(WPARAM wParam, LPARAM) {
  if (!g_framePaintingOn) return FALSE;
  if (wParam == 0) return TRUE;  // nothing to draw on
  CDC* target = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
  RECT client;
  GetClientRect(&client);
  if (messageMode) ::FillRect(target->m_hDC, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  const int saved = ::SaveDC(target->m_hDC);
  // The children paint themselves.
  CWnd* browserWindow = browser_ != nullptr ? browser_->ViewWindow() : nullptr;
  CWnd* rows = headSplitter_ && ::IsWindow(headSplitter_->m_hWnd) ? headSplitter_.get() : nullptr;
  for (CWnd* child : {static_cast<CWnd*>(&simpleDock_), rows, browserWindow, static_cast<CWnd*>(&statusBar_)}) {
    if (child == nullptr || !::IsWindow(child->m_hWnd) || !child->IsWindowVisible()) continue;
    RECT place;
    child->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    ::ExcludeClipRect(target->m_hDC, place.left, place.top, place.right, place.bottom);
  }
  // Drawn off-screen and copied in one go, so that the panel never shows
  // half drawn; straight onto the window when no buffer can be had.
  CBufferDC buffer(SIZE{client.right, client.bottom}, target);
  const HDC dc = buffer.IsValid() ? buffer.m_hDC : target->m_hDC;
  if (UILook* look = GetUILook()) {
    look->DrawFrameBackground(dc, client);
    look->DrawFramePanel(dc, FramePanelRect(), FramePanelHeader(), true, false);
  }
  if (browserWindow != nullptr && ::IsWindow(browserWindow->m_hWnd)) {
    RECT place;
    browserWindow->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    FillFrameLine(dc, place.left, place.right, place.top - 1, COLOR_BTNSHADOW);
    FillFrameLine(dc, place.left, place.right, place.bottom, COLOR_BTNSHADOW);
    FillFrameLine(dc, place.left, place.right, place.bottom + 1, COLOR_BTNHIGHLIGHT);
  }
  if (buffer.IsValid()) buffer.BlitTo(target, client);
  ::RestoreDC(target->m_hDC, saved);
  return TRUE;
}

LRESULT CZCorvelFrame::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Default();
  constexpr WPARAM kButtonsDown = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  const RECT panel = FramePanelRect();
  // Between the frame's edge and its panel the pointer is the arrow.
  if ((wParam & kButtonsDown) == 0 && !::PtInRect(&panel, point)) ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  return result;
}
