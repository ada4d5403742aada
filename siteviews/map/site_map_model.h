// The program-wide model of the site map: its settings, its node tree and
// its selection. The first node could only be made from the current site's
// cache, and the site list has no current site, so every rebuild leaves the
// model empty with an empty home page.
#pragma once

#include <memory>
#include <vector>

#include "foundation/desktop/modal_state.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class SiteMapNode;

constexpr int kSiteMapDefaultColumns = 200;
constexpr int kSiteMapDefaultColumnWidth = 125;

struct SiteMapColumnWidth {
  int width = 0;
  int column = 0;
};

// The record the model is (re)configured with.
struct SiteMapSettings {
  CString homePage;
  int columns = kSiteMapDefaultColumns;
  int columnWidth = kSiteMapDefaultColumnWidth;
  BOOL showDependentFiles = FALSE;
  BOOL showHiddenFiles = FALSE;
  BOOL showPageTitles = FALSE;
  // Null for none.
  const std::vector<SiteMapColumnWidth>* columnWidths = nullptr;
  BOOL rebuild = TRUE;
};

class SiteMapModel {
 public:
  SiteMapModel();
  ~SiteMapModel();

  void ApplySettings(const SiteMapSettings& settings);
  void GetSettings(CString& homePage, int& columns, int& columnWidth, BOOL& showPageTitles, BOOL& showHiddenFiles,
                   BOOL& showDependentFiles, std::vector<SiteMapColumnWidth>& columnWidths) const;

  // Adds the selected nodes, or their local paths.
  void GetSelectedNodes(std::vector<SiteMapNode*>& nodes) const;
  void GetSelectedPaths(std::vector<CString>& paths) const;
  void ClearSelection();
  // Selects the nodes below node (node included) that lead to the path.
  void SelectPath(SiteMapNode* node, const CString& path);
  // The nodes that lead to the path are drawn again.
  void RefreshPath(const CString& path);

  SiteMapNode* Root() const { return root_.get(); }
  // The node the breadcrumb pane shows; null for none.
  SiteMapNode* ShownNode() const { return shown_; }
  void ForgetShownNode() { shown_ = nullptr; }
  int NodeCount() const { return nodeCount_; }

 private:
  CString homePage_;
  int columns_ = kSiteMapDefaultColumns;
  int columnWidth_ = kSiteMapDefaultColumnWidth;
  BOOL showPageTitles_ = FALSE;
  BOOL showHiddenFiles_ = FALSE;
  BOOL showDependentFiles_ = FALSE;
  std::vector<SiteMapColumnWidth> columnWidths_;
  std::unique_ptr<SiteMapNode> root_;
  SiteMapNode* shown_ = nullptr;
  std::vector<SiteMapNode*> selection_;
  int nodeCount_ = 0;
  ModalWindowState rebuildWindows_;
};

// theSiteMapModel: one for the whole run.
SiteMapModel& GetSiteMapModel();
