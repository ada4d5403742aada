// The site window's site-map pane: a strip of page information along the
// top and the site map below it, both child views of this one. It also
// answers the site views' question for the current site's cache manager.
#pragma once

#include <vector>

#include "platform/afx/view.h"

class SiteMgr;

// What the pane takes from the site window: its two child views, made
// anew each time (the window deletes them when destroyed), and the site
// map's state. Without it the pane cannot be created.
class SiteMapPaneParts {
 public:
  virtual ~SiteMapPaneParts() = default;
  virtual CView* NewSiteView() = 0;
  virtual CView* NewPagePane() = 0;
  virtual bool HasCurrentElement() = 0;
  // The site map forgets its current element and the element's children.
  virtual void ForgetCurrentElement() = 0;
  // One answer for each selected node of the site map: whether the node,
  // or a node above it, is marked hidden. None while nothing is selected.
  virtual std::vector<bool> SelectedNodesHidden() { return {}; }
};

SiteMapPaneParts* GetSiteMapPaneParts();
void SetSiteMapPaneParts(SiteMapPaneParts* parts);

class CSiteMapView : public CView {
  DECLARE_DYNCREATE(CSiteMapView)

 public:
  static constexpr int kPagePaneHeight = 30;
  static constexpr UINT kFirstPaneId = 0xE900;

  CSiteMapView() = default;
  ~CSiteMapView() override;

  // The current site's cache manager, held until ResetSiteMap; null while
  // the site list has no current site.
  SiteMgr* GetSiteMgr();
  void ResetSiteMap();
  // Repaints the page strip at once.
  void RefreshPagePane();

  CView* m_pSiteView = nullptr;
  CView* m_pPagePane = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  // Moves a child where the pane asks, a negative size included: the
  // window system settles what that means.
  virtual void PlaceChild(CWnd& child, int x, int y, int width, int height);

  DECLARE_MESSAGE_MAP()

 private:
  bool CreateChild(CView* child, const RECT& rect);

  SiteMgr* m_pSiteMgr = nullptr;
};
