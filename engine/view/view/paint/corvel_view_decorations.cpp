// What the view draws around the page's content (margins, table header
// strips, visual aids) moves the content itself, so a change to it lays the
// page out again; a change of the system colours redraws it.
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/app_colors.h"

void CorvelView::RefreshLayoutDecorations() {
  if (!ready_) return;
  RebuildView(false);
  LayOutBody();
  ResetLayout();
  RefreshTracingImage();
  OnUpdate(this, 0, nullptr);
  int left = 0, top = 0, right = 0, bottom = 0;
  GetPageMargins(&left, &top, &right, &bottom);
  grid_.UpdateGridOrigin(left, top);
}

LRESULT CorvelView::OnSysColorChange(WPARAM, LPARAM) {
  if (!ready_) return 0;
  Default();
  SetAppColorMode(SystemColorMode());
  if (resolver_) resolver_->displayFlags = GetRenderFlags();
  RefreshTracingImage();
  // The offscreen buffer's context is made for each paint and takes the new
  // colours by itself.
  InvalidateRect(nullptr, TRUE);
  return 0;
}
