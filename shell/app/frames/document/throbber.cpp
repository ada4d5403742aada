/*
 * Runs a button that animates while a browser is busy. Creation loads a range of pictures from the
 * shared store, sizes the bar and button to the first one, hands them to the button and only then
 * subscribes to the browser. Each busy notification is weighed against the animating flag, so the
 * animation starts and stops once per change. A click on the button sends the active frame's
 * workspace to the welcome page.
 */
#include "shell/app/frames/document/throbber.h"

#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/welcome_page.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/status/workspace_state.h"

namespace {

constexpr COLORREF kKeyColour = 255;

}  // namespace

Throbber::Throbber(FrameBrowser* browser, int first, int last, int loop)
    : frameBrowser(browser), firstImage(first), lastImage(last), loopStart(loop) {}

Throbber::~Throbber() {
  // Listening ends before the button is destroyed, so no notification can drive a window that is
  // gone.
  StopListeningToAll();
  if (::IsWindow(button.m_hWnd)) button.DestroyWindow();
}

BOOL Throbber::CreateThrobber(CWnd* parent, UINT id) {
  if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, parent, id)) return FALSE;
  std::vector<CorvelURLObject*> frames;
  if (CorvelURLObjectStore* store = GetURLObjectStore()) {
    // Both ends of the range are included, and a picture the store lacks is skipped, so frames may
    // be shorter than the range. With no store or no pictures, size stays zero.
    for (int number = firstImage; number <= lastImage; ++number) {
      if (StoredURLObject* image = store->GetResourceImage(number, kKeyColour)) frames.push_back(image);
    }
  }
  if (!frames.empty()) frames.front()->GetSize(&size);
  if (!button.Create(u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, size.cx, size.cy}, this, kThrobberCommand)) return FALSE;
  // Still, it shows the first picture, without a frame.
  if (!frames.empty()) button.SetImages(frames.front(), nullptr, nullptr, nullptr);
  button.SetButtonStyle(0);
  button.SetStateValue(1);
  button.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
  button.SetFrames(frames.data(), static_cast<int>(frames.size()), loopStart);
  // The button holds its own references now.
  for (CorvelURLObject* frame : frames) frame->Release();
  SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_SHOWWINDOW);
  if (frameBrowser) ListenTo(&frameBrowser->Notifications());
  return TRUE;
}

CSize Throbber::CalcFixedLayout(BOOL, BOOL) { return CSize(size.cx, size.cy); }

int Throbber::ListenToMessage(FrameBrowser* sender, long code) {
  if (code != kBrowserBusyChanged || !sender) return 0;
  // The flag changes only when it disagrees with the browser, so a repeated busy notification does
  // not restart a running animation.
  if (sender->IsBusy() && !animating) {
    animating = 1;
    button.StartAnimation();
  } else if (!sender->IsBusy() && animating) {
    animating = 0;
    button.StopAnimation();
  }
  return 0;
}

BOOL Throbber::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word holds the command id; other commands go on to the base class.
  if (LOWORD(wParam) != kThrobberCommand) return CControlBar::OnCommand(wParam, lParam);
  if (!frameBrowser) return TRUE;
  // The workspace of the active page frame goes back to the welcome page,
  // browsing.
  const CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* manager = app != nullptr ? app->GetFrameManager() : nullptr;
  CorvelFrame* active = manager != nullptr ? manager->GetActiveFrame() : nullptr;
  FrameWorkspace* workspace = active != nullptr ? FindWorkspaceManager(active->m_hWnd) : nullptr;
  const CString address = GetWelcomePageURL(false);
  // A missing link in the chain or an empty address means no navigation, yet the click still
  // counts as handled.
  if (workspace != nullptr && !address.IsEmpty()) workspace->GoToURL(address, kWorkspaceBrowse, 1, 0);
  return TRUE;
}
