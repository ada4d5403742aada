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

// The node into the folder's children at its place in name order.
void InsertSnippetNode(SnippetNode& folder, std::unique_ptr<SnippetNode> node);
// The folder holding the node; null for the root or a node not below it.
SnippetNode* FindSnippetParent(SnippetNode* root, const SnippetNode* node);
// The node and everything below it take their places under the new path.
void MoveSnippetNodePath(SnippetNode& node, const CString& path);
std::unique_ptr<SnippetNode> MakeSnippetNode(const CString& path, const CString& name, bool isFolder);

// Every snippet (not folder) at or below the node.
void ForEachSnippet(const SnippetNode& node, const std::function<void(const SnippetNode&)>& visit);
