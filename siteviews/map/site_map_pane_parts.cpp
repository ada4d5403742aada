/*
 * Connects the site-map pane to the program: it makes the map view and answers the pane's
 * questions from the program-wide model, keeping no state of its own.
 */
#include "siteviews/map/site_map_pane_parts.h"

#include "siteviews/map/site_map_model.h"
#include "siteviews/map/site_map_node.h"
#include "siteviews/map/site_view.h"

CView* ProgramSiteMapPaneParts::NewSiteView() { return new CSiteView; }

CView* ProgramSiteMapPaneParts::NewPagePane() { return nullptr; }

bool ProgramSiteMapPaneParts::HasCurrentElement() { return GetSiteMapModel().ShownNode() != nullptr; }

void ProgramSiteMapPaneParts::ForgetCurrentElement() { GetSiteMapModel().ForgetShownNode(); }

// One answer for each selected node, in selection order; an empty selection gives an empty vector.
std::vector<bool> ProgramSiteMapPaneParts::SelectedNodesHidden() {
  std::vector<SiteMapNode*> nodes;
  GetSiteMapModel().GetSelectedNodes(nodes);
  std::vector<bool> hidden;
  for (const SiteMapNode* node : nodes) hidden.push_back(node->IsHidden() != FALSE);
  return hidden;
}
