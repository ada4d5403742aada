/*
 * Holds the site map's settings, node tree and selection for the map view and its commands.
 * ApplySettings stores a new configuration and, when a rebuild is asked for, empties the tree and
 * repaints the view. The selection and the shown node are plain pointers that own nothing, so they
 * must be dropped before the nodes they point to are destroyed. Path lookups walk a whole branch
 * and compare without regard to case.
 */
#include "siteviews/map/site_map_model.h"

#include "siteviews/map/site_map_node.h"
#include "siteviews/map/site_map_site_window.h"
#include "siteviews/map/site_view.h"

namespace {

template <typename Visit>
void VisitSiteMapBranch(SiteMapNode* node, const Visit& visit) {
  if (!node) return;
  visit(node);
  for (const auto& child : node->children) VisitSiteMapBranch(child.get(), visit);
}

void RepaintSiteMapBreadcrumb() {
  SiteMapSiteWindow* window = GetSiteMapSiteWindow();
  if (CSiteView* view = window ? window->MapView() : nullptr) view->RepaintBreadcrumb();
}

}  // namespace

// Defined here because destroying root_ needs the complete SiteMapNode, which the header only
// declares.
SiteMapModel::SiteMapModel() = default;
SiteMapModel::~SiteMapModel() = default;

void SiteMapModel::ApplySettings(const SiteMapSettings& settings) {
  // Compared before the members below are overwritten; afterwards the old values are gone.
  const bool changed = settings.homePage != homePage_ || settings.showPageTitles != showPageTitles_;
  columns_ = settings.columns;
  columnWidth_ = settings.columnWidth;
  showPageTitles_ = settings.showPageTitles;
  showHiddenFiles_ = settings.showHiddenFiles;
  showDependentFiles_ = settings.showDependentFiles;
  homePage_ = settings.homePage;
  // The widths are copied, so the caller's vector need only live for this call.
  columnWidths_ = settings.columnWidths ? *settings.columnWidths : std::vector<SiteMapColumnWidth>{};
  if (!settings.rebuild) {
    if (changed) RepaintSiteMapBreadcrumb();
    return;
  }
  SiteMapSiteWindow* window = GetSiteMapSiteWindow();
  if (window) window->SetMapRebuildPending(false);
  // The plain pointers go first, before root_ frees the nodes they may point to.
  selection_.clear();
  shown_ = nullptr;
  root_.reset();
  nodeCount_ = 0;
  rebuildWindows_.Enter(nullptr);
  // The first node comes only from the current site's cache, and there is
  // no current site.
  homePage_.Empty();
  if (CSiteView* view = window ? window->MapView() : nullptr) {
    // UpdateWindow paints at once and OnDraw sets the extent, which UpdateScrollSizes then reads.
    view->Invalidate();
    view->UpdateWindow();
    view->UpdateScrollSizes();
  }
  rebuildWindows_.Leave(true);
  RepaintSiteMapBreadcrumb();
}

void SiteMapModel::GetSettings(CString& homePage, int& columns, int& columnWidth, BOOL& showPageTitles,
                               BOOL& showHiddenFiles, BOOL& showDependentFiles,
                               std::vector<SiteMapColumnWidth>& columnWidths) const {
  homePage = homePage_;
  columns = columns_;
  columnWidth = columnWidth_;
  showPageTitles = showPageTitles_;
  showHiddenFiles = showHiddenFiles_;
  showDependentFiles = showDependentFiles_;
  columnWidths = columnWidths_;
}

void SiteMapModel::GetSelectedNodes(std::vector<SiteMapNode*>& nodes) const {
  nodes.insert(nodes.end(), selection_.begin(), selection_.end());
}

void SiteMapModel::GetSelectedPaths(std::vector<CString>& paths) const {
  for (const SiteMapNode* node : selection_) paths.push_back(node->localPath);
}

void SiteMapModel::ClearSelection() { selection_.clear(); }

void SiteMapModel::SelectPath(SiteMapNode* node, const CString& path) {
  // Adds to the selection, so a caller that wants to replace it calls ClearSelection first. A null
  // node selects nothing.
  VisitSiteMapBranch(node, [&](SiteMapNode* each) {
    if (each->localPath.CompareNoCase(path) == 0) selection_.push_back(each);
  });
}

void SiteMapModel::RefreshPath(const CString& path) {
  bool shown = false;
  // However many nodes match, the view is invalidated once; an empty tree ends the call here.
  VisitSiteMapBranch(root_.get(), [&](SiteMapNode* each) { shown |= each->localPath.CompareNoCase(path) == 0; });
  if (!shown) return;
  SiteMapSiteWindow* window = GetSiteMapSiteWindow();
  if (CSiteView* view = window ? window->MapView() : nullptr) view->Invalidate();
}

SiteMapModel& GetSiteMapModel() {
  static SiteMapModel theSiteMapModel;
  return theSiteMapModel;
}
