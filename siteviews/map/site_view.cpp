/*
 * Paints the map view through an offscreen buffer, keeps its scroll sizes in step with extent and
 * zoom, and passes site edits on to the model. Painting sets the extent and the scroll sizes are
 * computed from it, so a repaint comes before UpdateScrollSizes. While busy_ is set, painting and
 * the change notices do nothing. Site-bar mode 2 decides whether a changed path is refreshed now
 * or the map is marked for a later rebuild.
 */
#include "siteviews/map/site_view.h"

#include <algorithm>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/site_map/site_map_view.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/paint/rect.h"
#include "siteviews/map/site_map_model.h"

namespace {

// Unowned pointers: a view enters in OnInitialUpdate and must leave in OnDestroy.
std::vector<CWnd*> theSiteMapViews;

}  // namespace

const std::vector<CWnd*>& SiteMapViews() { return theSiteMapViews; }

IMPLEMENT_DYNCREATE(CSiteView, CScrollView32)

CSiteView::~CSiteView() = default;

BOOL CSiteView::PreCreateWindow(CREATESTRUCT& cs) {
  // Starts each window with no extent and not busy; the zoom is left as it was.
  extentWidth = 0;
  extentHeight = 0;
  busy_ = false;
  return CScrollView32::PreCreateWindow(cs);
}

void CSiteView::OnInitialUpdate() {
  m_nMapMode = MM_TEXT;
  m_totalLog = m_totalDev = m_pageDev = m_lineDev = SIZE{0, 0};
  CScrollView32::OnInitialUpdate();
  UpdateScrollSizes();
  theSiteMapViews.push_back(this);
  DragAcceptFiles(m_hWnd, TRUE);
}

void CSiteView::OnDestroy() {
  std::erase(theSiteMapViews, static_cast<CWnd*>(this));
  CScrollView32::OnDestroy();
}

void CSiteView::OnSize(UINT type, int cx, int cy) {
  CScrollView32::OnSize(type, cx, cy);
  // With no extent the scroll sizes do not depend on the window size.
  if (extentWidth != 0 || extentHeight != 0) UpdateScrollSizes();
}

void CSiteView::UpdateScrollSizes() {
  // An extent of 1000 by 800 at zoom 0.5 gives a total of 500 by 400, a page of 50 by 40 and a
  // line of 5 by 4. Fractions are cut off, so a total below 100 gives a line of 0.
  const SIZE total{static_cast<LONG>(extentWidth * zoom_), static_cast<LONG>(extentHeight * zoom_)};
  // The framework's defaults: a tenth of the total a page, a tenth of a
  // page a line.
  m_nMapMode = MM_TEXT;
  m_totalLog = m_totalDev = total;
  m_pageDev = SIZE{total.cx / 10, total.cy / 10};
  m_lineDev = SIZE{m_pageDev.cx / 10, m_pageDev.cy / 10};
  if (m_hWnd) UpdateBars();
}

void CSiteView::OnPaint() { PaintBuffered(); }

BOOL CSiteView::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

void CSiteView::PaintBuffered() {
  // Read before the paint DC exists, because beginning to paint validates the update region.
  GetLogicalUpdateRect(updateRect, FALSE);
  CPaintDC32 dc(this);
  PrepareDC32(&dc, nullptr);
  RECT client{};
  GetLogicalClientRect(client);
  // Tested after the paint DC is made: the region is then validated, and Windows does not keep
  // sending paint messages while the view is busy.
  if (busy_) return;
  RECT shown{};
  if (!::IntersectRect(&shown, &client, &updateRect)) return;
  CBufferDC buffer(this, &dc);
  if (!buffer.IsValid()) {
    OnDraw(&dc);
    return;
  }
  OnPrepareDC(&buffer, nullptr);
  const POINT scrolled = GetScrollPosition();
  // Lets OnDraw use map coordinates: scrolled down by 200, a strip at y 250 lands at y 50 in the
  // buffer. The rectangle for the copy is shifted by the same amount, and the origin goes back to
  // 0 first.
  buffer.SetWindowOrg(scrolled.x, scrolled.y);
  OnDraw(&buffer);
  RECT device = updateRect;
  ::OffsetRect(&device, -scrolled.x, -scrolled.y);
  buffer.SetWindowOrg(0, 0);
  buffer.BlitTo(&dc, device);
}

void CSiteView::OnDraw(CDC* dc) {
  const HBRUSH window = ::GetSysColorBrush(COLOR_WINDOW);
  ::FillRect(dc->m_hDC, &updateRect, window);
  // The model shows no node: the map has no extent.
  extentWidth = 0;
  extentHeight = 0;
}

void CSiteView::DrawView(CDC32* dc) { OnDraw(dc); }

void CSiteView::SetZoom(float zoom) {
  zoom_ = zoom;
  Invalidate(TRUE);
  UpdateWindow();
  UpdateScrollSizes();
  if (SiteMapSiteWindow* window = GetSiteMapSiteWindow()) window->ShowZoom(zoom_);
}

void CSiteView::ZoomIn() {
  // From 0.125 the next step is 0.25, not 0.375, which keeps the zoom on quarters. Both values are
  // exact in binary, so the equality test holds.
  float zoom = zoom_ == kSiteMapZoomLeast ? kSiteMapZoomStep : zoom_ + kSiteMapZoomStep;
  if (zoom > 1.0f) zoom = 1.0f;
  SetZoom(zoom);
}

void CSiteView::ZoomOut() {
  float zoom = zoom_ - kSiteMapZoomStep;
  // 0.25 less a step is 0, which becomes 0.125; zooming out from 0.125 stays there.
  if (zoom <= 0.0f) zoom = kSiteMapZoomLeast;
  SetZoom(zoom);
}

// The frozen picture would come from the memory DC of a drawn map, which
// the empty map never makes.
void CSiteView::BeginSiteOperation(CDC*, const RECT&) {}

void CSiteView::EndSiteOperation(bool rebuild) {
  if (!SiteFileCommands::IsSiteBarMode2()) return;
  // Cleared before the rebuild, whose repaint would otherwise be skipped. Default settings ask for
  // a rebuild.
  busy_ = false;
  if (rebuild) GetSiteMapModel().ApplySettings(SiteMapSettings{});
}

void CSiteView::RefreshSiteMap() {
  SiteMapSiteWindow* window = GetSiteMapSiteWindow();
  if (!window || !window->MapView()) return;
  GetSiteMapModel().ApplySettings(SiteMapSettings{});
}

void CSiteView::NoteLocalPathChanged(const CString& path) {
  if (busy_) return;
  if (SiteFileCommands::IsSiteBarMode2()) {
    GetSiteMapModel().RefreshPath(path);
    RepaintBreadcrumb();
  } else if (SiteMapSiteWindow* window = GetSiteMapSiteWindow()) {
    window->SetMapRebuildPending(true);
  }
}

void CSiteView::SelectPaths(const std::vector<CString>& paths) {
  if (busy_ || !SiteFileCommands::IsSiteBarMode2()) return;
  SiteMapModel& model = GetSiteMapModel();
  // The new paths replace the old selection; without a root nothing is selected.
  model.ClearSelection();
  for (const CString& path : paths) model.SelectPath(model.Root(), path);
  UpdateWindow();
}

void CSiteView::RepaintBreadcrumb() {
  // Under any other kind of parent, or none, the cast gives null and nothing is repainted.
  if (auto* pane = dynamic_cast<CSiteMapView*>(GetParent())) pane->RefreshPagePane();
}

LRESULT CSiteView::OnSiteFileChanged(WPARAM, LPARAM) {
  if (busy_) return 0;
  // No node shows the file in site-bar mode 2; elsewhere the map is stale.
  if (!SiteFileCommands::IsSiteBarMode2()) {
    if (SiteMapSiteWindow* window = GetSiteMapSiteWindow()) window->SetMapRebuildPending(true);
  }
  return 0;
}

// No node shows the removed file, in any mode.
LRESULT CSiteView::OnSiteFileRemoved(WPARAM, LPARAM) { return 0; }
