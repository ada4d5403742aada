/*
 * Builds a pane from two child views that an installed parts object supplies, and keeps them laid
 * out as the pane is resized. OnCreate needs the parts to be installed beforehand and fails
 * without them or without either child. OnSize then stretches both children to the right edge, and
 * OnDestroy takes them down and clears the pointers that the other methods test. The manager
 * pointer is separate: it is fetched on demand and released by ResetSiteMap or the destructor.
 */
#include "SiteFTP/definitions/site_map/site_map_view.h"

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_list.h"

namespace {

SiteMapPaneParts* installedParts = nullptr;

// A child's rectangle in its parent's client coordinates.
RECT RectInParent(CWnd& child, CWnd& parent) {
  RECT rect{};
  child.GetWindowRect(&rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  parent.ScreenToClient(&corners[0]);
  parent.ScreenToClient(&corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

SiteMapPaneParts* GetSiteMapPaneParts() { return installedParts; }
// The pointer is stored without ownership, so the installer keeps the object alive until another
// pointer or null replaces it.
void SetSiteMapPaneParts(SiteMapPaneParts* parts) { installedParts = parts; }

IMPLEMENT_DYNCREATE(CSiteMapView, CView)

BEGIN_MESSAGE_MAP(CSiteMapView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSiteMapView::~CSiteMapView() { ResetSiteMap(); }

bool CSiteMapView::CreateChild(CView* child, const RECT& rect) {
  if (!child) return false;
  CCreateContext context;
  context.m_pCurrentDoc = GetDocument();
  // A view that fails to be made has let go of itself.
  if (!child->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, kFirstPaneId, &context))
    return false;
  child->ShowWindow(SW_SHOW);
  // Creating a view does not run its initial update, so it is called here, once the window and its
  // document exist.
  child->OnInitialUpdate();
  return true;
}

int CSiteMapView::OnCreate(LPCREATESTRUCT create) {
  if (CView::OnCreate(create) == -1) return -1;
  m_pSiteView = nullptr;
  m_pPagePane = nullptr;
  SiteMapPaneParts* parts = GetSiteMapPaneParts();
  if (!parts) return -1;
  CView* siteView = parts->NewSiteView();
  // The empty rectangle is provisional; OnSize gives the site view its real place.
  if (!CreateChild(siteView, RECT{0, 0, 0, 0})) return -1;
  // Stored only after success, so the member never points to a view that failed to be created.
  m_pSiteView = siteView;
  RECT client{};
  GetClientRect(&client);
  CView* pagePane = parts->NewPagePane();
  if (!CreateChild(pagePane, RECT{0, 0, client.right - client.left, kPagePaneHeight})) return -1;
  m_pPagePane = pagePane;
  return 0;
}

void CSiteMapView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (!m_pSiteView) return;
  const RECT site = RectInParent(*m_pSiteView, *this);
  // The left edge stays and the width is what remains: a 300 by 240 pane with left 0 gives top 30,
  // width 300 and height 210.
  PlaceChild(*m_pSiteView, site.left, kPagePaneHeight, cx - site.left, cy - kPagePaneHeight);
  m_pSiteView->Invalidate();
  if (!m_pPagePane) return;
  const RECT strip = RectInParent(*m_pPagePane, *this);
  // Unlike the site view, the strip keeps its own top and height; only its right edge follows the
  // pane.
  PlaceChild(*m_pPagePane, strip.left, strip.top, cx - strip.left, strip.bottom - strip.top);
  m_pPagePane->Invalidate();
}

void CSiteMapView::PlaceChild(CWnd& child, int x, int y, int width, int height) {
  child.MoveWindow(x, y, width, height);
}

void CSiteMapView::OnDestroy() {
  if (m_pSiteView) m_pSiteView->DestroyWindow();
  // Cleared so that a later size or refresh call finds no child to touch.
  m_pSiteView = nullptr;
  if (m_pPagePane) m_pPagePane->DestroyWindow();
  m_pPagePane = nullptr;
  SiteMapPaneParts* parts = GetSiteMapPaneParts();
  if (parts && parts->HasCurrentElement()) parts->ForgetCurrentElement();
  CView::OnDestroy();
}

SiteMgr* CSiteMapView::GetSiteMgr() {
  // Only a manager that was found is kept; after a null answer the next call asks again.
  if (!m_pSiteMgr) m_pSiteMgr = SiteMgr::GetForSite(CSites::Get().GetCurrentSite(), false);
  return m_pSiteMgr;
}

void CSiteMapView::ResetSiteMap() {
  if (!m_pSiteMgr) return;
  m_pSiteMgr->Release();
  // Clearing the pointer keeps the destructor from releasing the same manager twice after an
  // explicit reset.
  m_pSiteMgr = nullptr;
}

void CSiteMapView::RefreshPagePane() {
  if (!m_pPagePane || !m_pPagePane->GetSafeHwnd()) return;
  m_pPagePane->Invalidate(TRUE);
  // Invalidating only marks the strip for painting; this call has it painted before returning.
  m_pPagePane->UpdateWindow();
}
