#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "workflow/workspace/workspace_manager.h"

// The view belongs to the window whose draft it prints: the natives ask
// the active window's workspace, so that is the active frame, and the view
// never outlives the window it sits in.
ThumbnailBrowserView* WorkspaceManager::GetPrintView() {
  if (printView_ && printView_->m_hWnd) return printView_.get();
  auto view = std::make_unique<ThumbnailBrowserView>();
  // Hidden, but of the window's size (its page is laid out at the scale
  // times the view's own size): the draft's first layout is the window's,
  // not one of no size.
  RECT client{};
  if (frame_) frame_->GetClientRect(&client);
  const RECT size{0, 0, client.right / kThumbnailBrowserScale, client.bottom / kThumbnailBrowserScale};
  if (!view->Create(nullptr, nullptr, WS_CHILD, size, frame_, kThumbnailBrowserId)) return nullptr;
  printView_ = std::move(view);
  return printView_.get();
}

void WorkspaceManager::DestroyPrintView() {
  if (printView_ && printView_->m_hWnd) printView_->DestroyWindow();
  printView_.reset();
}
