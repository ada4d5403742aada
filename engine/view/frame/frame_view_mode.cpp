// The frame's switch between its editing views and its embedded browser.
#include "engine/view/frame/corvel_frame.h"

namespace {
constexpr int kFrameBrowserViewMode = 1;
constexpr char16_t kBrowseModeName[] = u"browse";
}  // namespace

void CorvelFrame::SetViewMode(int mode, bool relayout) {
  viewMode_ = mode;
  if (relayout && m_hWnd) RecalcLayout();
}

void CorvelFrame::ReturnFromBrowserMode() {
  if (viewMode_ != kFrameBrowserViewMode) return;
  SetViewMode(viewModeName_.Compare(kBrowseModeName) == 0 ? kFrameBrowserViewMode : 0, true);
}
