// The site-map pane's parts in the running program: the map view over the
// program-wide model. The breadcrumb pane belongs to a later part of the
// site window, so without it the pane cannot be made.
#pragma once

#include "SiteFTP/definitions/site_map/site_map_view.h"

class ProgramSiteMapPaneParts : public SiteMapPaneParts {
 public:
  CView* NewSiteView() override;
  CView* NewPagePane() override;
  bool HasCurrentElement() override;
  void ForgetCurrentElement() override;
  std::vector<bool> SelectedNodesHidden() override;
};
