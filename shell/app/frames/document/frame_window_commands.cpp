// The document frame's own answers to window messages and the commands it
// settles itself: its smallest size, its background, changed system settings,
// an outside image editor's response, the floating panels' key, the window list,
// the about box, new pages (blank or a copy), the site window's commands,
// the page properties, the Favorites items, the ruler's changes, and commands
// that are always on, always off or do nothing.
#include <string_view>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/document_types.h"
#include "engine/view/commands/tracing_commands.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/drawing/scroll_view32.h"
#include "images/store/url_object_store.h"
#include "platform/afx/cmd_target.h"
#include "platform/base/system/global_memory.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_favorites.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/buttons/link_target.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/views/ruler_wnd.h"
#include "shell/dialogs/splash/splash_screen.h"

namespace {

constexpr int kMinimumTrackSize = 100;
constexpr const char16_t* kRulerDefaultsGroup = u"Ruler Defaults";

// The window and everything inside it drawn afresh before this returns.
void RedrawAtOnce(HWND window) {
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) RedrawAtOnce(child);
}

// The text of a global block, read no further than the block reaches.
CString GlobalBlockText(HGLOBAL block) {
  const auto* text = static_cast<const char16_t*>(::GlobalLock(block));
  if (text == nullptr) return CString();
  const size_t limit = ::GlobalSize(block) / sizeof(char16_t);
  size_t length = 0;
  while (length < limit && text[length] != u'\0') ++length;
  CString result{std::u16string_view(text, length)};
  ::GlobalUnlock(block);
  return result;
}

}  // namespace

LRESULT CZCorvelFrame::OnMinMaxInfo(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_GETMINMAXINFO, wParam, lParam);
  if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam))
    info->ptMinTrackSize = POINT{kMinimumTrackSize, kMinimumTrackSize};
  return result;
}

// The views cover the frame: erasing under them would only flicker.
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

// The copy goes into a window of its own: a new page opened as usual takes
// the shown page's window, which would leave nothing to copy. The page is
// copied only when it is still there.
void CZCorvelFrame::OnNewPageFromCurrent() {
  CorvelApp* app = GetCorvelApp();
  if (app == nullptr) return;
  auto* sourceView = dynamic_cast<CorvelView*>(GetActiveView());
  CorvelDoc* source = sourceView ? sourceView->GetCorvelDocument() : nullptr;
  const HWND sourceFrame = m_hWnd;
  CorvelFrame* added = nullptr;
  if (CorvelFrameManager* manager = app->GetFrameManager()) {
    added = manager->OpenDocument(CString(), GetDefaultDocumentTypeName(), true, false);
    if (added != nullptr) {
      // Opened unseen, so that it could not take this frame's place; shown now.
      added->InitialUpdateFrame(nullptr, TRUE);
      manager->ActivateFrame(added);
    }
  } else {
    OnNewDefaultPage();
    added = app->Services().GetActiveCorvelFrame();
  }
  if (source == nullptr || added == nullptr || added->m_hWnd == sourceFrame || !::IsWindow(sourceFrame)) return;
  if (GetActiveView() != sourceView || GetActiveDocument() != source) return;
  auto* targetView = dynamic_cast<CorvelView*>(added->GetActiveView());
  if (CorvelDoc* target = targetView ? targetView->GetCorvelDocument() : nullptr) target->CopyContentFrom(*source);
}

void CZCorvelFrame::OnPageProperties() {
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  if (shift && (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0)) {
    const CorvelApp* app = GetCorvelApp();
    CWnd* lastActive = app != nullptr && app->GetActiveFrame() != nullptr ? app->GetActiveFrame() : this;
    GetFrameNeighbours().ShowPageInformationReport(lastActive);
    return;
  }
  OpenPageProperties(kPagePropertiesFrameStartPage);
}

int CZCorvelFrame::ShowPagePropertiesTab(int tab) {
  if (tab < kFirstPagePropertiesTab || tab > kLastPagePropertiesTab) return 0;
  return OpenPageProperties(tab);
}

int CZCorvelFrame::OpenPageProperties(int startPage) {
  // The dialog's owner freezes the selection display around it.
  const TracingImageCommandServices& services = GetTracingImageCommandServices();
  if (!services.pageProperties) return 0;
  services.pageProperties(*this, startPage);
  return 1;
}

void CZCorvelFrame::OnFavorite(UINT id) {
  const CString address = FavoriteAddress(id);
  CorvelApp* app = GetCorvelApp();
  CorvelFrame* active = app != nullptr ? app->Services().GetActiveCorvelFrame() : nullptr;
  if (active != nullptr && !address.IsEmpty()) GetFrameNeighbours().NavigateFrameBrowser(active, address);
}

void CZCorvelFrame::OnUpdateFavorite(CCmdUI* ui) {
  const CorvelApp* app = GetCorvelApp();
  CWnd* lastActive = app != nullptr && app->GetActiveFrame() != nullptr ? app->GetActiveFrame() : this;
  const FrameWorkspace* workspace = FindWorkspaceManager(lastActive->m_hWnd);
  ui->Enable(!GetPrefsModel().general.workOffline && !(workspace != nullptr && workspace->HoldsPendingItem()));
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

LRESULT CZCorvelFrame::OnRulerUpdateMessage(WPARAM change, LPARAM lParam) {
  const CRulerWnd* ruler = lParam != 0 ? reinterpret_cast<const CRulerWnd*>(lParam) : GetRulerWnd();
  if (ruler != nullptr && (change & (CRulerWnd::kVisibilityChanged | CRulerWnd::kUnitsChanged)) != 0) {
    // The next ruler starts as this one is now.
    static constexpr const char16_t* kUnitNames[] = {u"PIXELS", u"INCHES", u"CENTIMETERS"};
    const int units = ruler->units >= 0 && ruler->units <= 2 ? ruler->units : 0;
    pl::AppProfile().WriteProfileString(kRulerDefaultsGroup, u"Visible", ruler->visible ? u"TRUE" : u"FALSE");
    pl::AppProfile().WriteProfileString(kRulerDefaultsGroup, u"Units", kUnitNames[units]);
  }
  if ((change & (CRulerWnd::kUnitsChanged | CRulerWnd::kOriginChanged)) != 0) {
    if (CorvelView* view = CorvelView::CastToCorvelView(GetActiveView())) {
      if (change & CRulerWnd::kOriginChanged)
        view->ReadRulerOrigin();
      else
        view->ReadRulerUnits();
    }
  }
  return 0;
}

// wParam and lParam: global blocks with the picture's address and the
// outside image editor's response file. The blocks are the frame's to free.
LRESULT CZCorvelFrame::OnResponseFileMessage(WPARAM wParam, LPARAM lParam) {
  auto* address = reinterpret_cast<HGLOBAL>(wParam);
  auto* responseFile = reinterpret_cast<HGLOBAL>(lParam);
  auto* view = dynamic_cast<CorvelView*>(GetActiveView());
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (address && responseFile && view && store)
    store->CreateKQResponseFile(view->GetCorvelDocument(), GlobalBlockText(address), GlobalBlockText(responseFile),
                                CString());
  if (address) ::GlobalFree(address);
  if (responseFile) ::GlobalFree(responseFile);
  return 0;
}

bool CZCorvelFrame::CycleFloatingPanels(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  const auto down = [](int key) { return (::GetKeyState(key) & 0x8000) != 0; };
  if (msg.wParam != VK_TAB || !down(VK_CONTROL) || !down(VK_MENU)) return false;
  if (CFloaterManager* panels = GetFloaterManager()) panels->FocusDock(!down(VK_SHIFT));
  return true;
}

LRESULT CZCorvelFrame::OnSettingChangeMessage(WPARAM wParam, LPARAM lParam) {
  CScrollView32::ForgetWheelScrollLines();
  return DefWindowProc(WM_SETTINGCHANGE, wParam, lParam);
}

void CZCorvelFrame::OnUpdateAlwaysDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

void CZCorvelFrame::OnUpdateEnabledOutsideModalState(CCmdUI* ui) { ui->Enable(!IsModalStateActive()); }
