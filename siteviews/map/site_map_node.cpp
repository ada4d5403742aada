/*
 * Builds the tree from parent to child, each node owning its children, and finds hidden marks by
 * climbing the parent links.
 */
#include "siteviews/map/site_map_node.h"

SiteMapNode* SiteMapNode::AddChild(const CString& path) {
  auto child = std::make_unique<SiteMapNode>();
  child->parent = this;
  child->localPath = path;
  children.push_back(std::move(child));
  // The address stays good as children grows: the vector moves the owning pointers, not the nodes.
  return children.back().get();
}

BOOL SiteMapNode::IsHidden() const {
  for (const SiteMapNode* node = this; node; node = node->parent) {
    if (node->hidden != 0) return TRUE;
  }
  return FALSE;
}
