// The node tree of the Snippets folder: folders (with their descriptions)
// and snippet files, read through the configuration folder's layers.
#pragma once

#include <functional>
#include <memory>

#include "script/menus/snippets/snippet_files.h"

// The folder's tree, the folder itself the root; folders and files each in
// name order (without regard to case).
std::unique_ptr<SnippetNode> BuildSnippetTree(const CString& folder);

// The node of that key below (or at) the root; null when none.
SnippetNode* FindSnippetNodeByKey(SnippetNode* root, const CString& key);

// Takes the node out of the tree (its subtree with it) and hands it over;
// null when it is not below the root.
std::unique_ptr<SnippetNode> DetachSnippetNode(SnippetNode* root, SnippetNode* node);

// Every snippet (not folder) at or below the node.
void ForEachSnippet(const SnippetNode& node, const std::function<void(const SnippetNode&)>& visit);
