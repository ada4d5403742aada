// A node of the site map: one link from a page to the file it leads to,
// below the home page. A hidden mark counts for the node's whole branch.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class SiteMapNode {
 public:
  // Non-zero when this node's own link is marked hidden.
  int hidden = 0;
  // The node one level up; null for the root (the home page).
  SiteMapNode* parent = nullptr;
  // The local file the link leads to.
  CString localPath;
  std::vector<std::unique_ptr<SiteMapNode>> children;

  // The new child, owned by this node.
  SiteMapNode* AddChild(const CString& path);

  // TRUE when this node or one above it is marked hidden. Nothing is
  // remembered between calls, so a mark changed anywhere above counts at
  // once.
  BOOL IsHidden() const;
};
