// The document frame's own answers to window messages and the commands it
// settles itself: its smallest size, its background, changed system settings, the window list,
// the about box, a new page of the default type, the site window's commands,
// and commands that are always on, always off or do nothing.
#include <vector>

#include "engine/model/documents/document_types.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/drawing/scroll_view32.h"
#include "platform/afx/cmd_target.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/controls/panels/link_target.h"
#include "shell/dialogs/splash/splash_screen.h"

namespace {

constexpr int kMinimumTrackSize = 100;

// The window and everything inside it drawn afresh before this returns.
void RedrawAtOnce(HWND window) {
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) RedrawAtOnce(child);
}

}  // namespace

LRESULT CZCorvelFrame::OnMinMaxInfo(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_GETMINMAXINFO, wParam, lParam);
  if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam))
    info->ptMinTrackSize = POINT{kMinimumTrackSize, kMinimumTrackSize};
  return result;
}

// The views cover the frame: erasing under them would only flicker.
LRESULT CZCorvelFrame::OnEraseBackground(WPARAM, LPARAM) { return TRUE; }

LRESULT CZCorvelFrame::OnCommandHelpQuery(WPARAM, LPARAM) { return TRUE; }

void CZCorvelFrame::OnWindowListCommand(UINT id) {
  CorvelApp* app = GetCorvelApp();
  if (!app) return;
  const std::vector<CorvelFrame*> frames = app->Services().DocumentFrames();
  const size_t position = id - kWindowListFirst;
  if (position < frames.size()) frames[position]->ActivateFrame();
}

void CZCorvelFrame::OnCommandWithoutEffect() {}

void CZCorvelFrame::OnAbout() { ShowAboutBox(); }

void CZCorvelFrame::OnNewDefaultPage() {
  if (CorvelApp* app = GetCorvelApp()) app->Services().OpenNewPage(GetDefaultDocumentTypeName());
}

void CZCorvelFrame::OnSiteWindowCommand(UINT id) {
  FrameNeighbours& neighbours = GetFrameNeighbours();
  CWnd* site = neighbours.SiteWindow();
  if (site == nullptr || !site->IsWindowVisible()) {
    neighbours.ShowSiteFilesPanel(0);
    return;
  }
  ::SetWindowPos(site->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  UINT command = id;
  if (id == kSiteFilesCommand) command = kSiteWindowFilesCommand;
  if (id == kSiteMapCommand) command = kSiteWindowMapCommand;
  site->SendMessage(WM_COMMAND, command, 0);
}

LRESULT CZCorvelFrame::OnLinkButtonGetUrl(WPARAM, LPARAM lParam) {
  RedrawAtOnce(m_hWnd);
  const auto* request = reinterpret_cast<const LinkButtonHitTest*>(lParam);
  return request && !request->url.IsEmpty() ? 1 : 2;
}

LRESULT CZCorvelFrame::OnIgnoredMessage(WPARAM, LPARAM) { return 0; }

LRESULT CZCorvelFrame::OnSettingChangeMessage(WPARAM wParam, LPARAM lParam) {
  CScrollView32::ForgetWheelScrollLines();
  return DefWindowProc(WM_SETTINGCHANGE, wParam, lParam);
}

void CZCorvelFrame::OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }

void CZCorvelFrame::OnUpdateAlwaysDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

void CZCorvelFrame::OnUpdateEnabledOutsideModalState(CCmdUI* ui) { ui->Enable(!IsModalStateActive()); }
