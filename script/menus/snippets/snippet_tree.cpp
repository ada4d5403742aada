/*
 * Builds the snippets folder as a tree in memory and keeps it in order while nodes are added,
 * removed or moved. A node owns its first child and its next sibling, so a folder's entries form a
 * chain, and freeing a node also frees the siblings after it. Reading and later insertion share
 * one sort order. A node's key is its path in upper case, so path and key must change together,
 * which MoveSnippetNodePath does for a whole subtree.
 */
#include "script/menus/snippets/snippet_tree.h"

#include <algorithm>
#include <vector>

#include "foundation/config/config_folder_iterator.h"
#include "platform/fs/file_find.h"

namespace {

CString SnippetKeyOf(const CString& path) {
  CString key = path;
  key.MakeUpper();
  return key;
}

// Folders first, then by name without regard to case.
bool SnippetNodeGoesBefore(const SnippetNode& a, const SnippetNode& b) {
  if (a.isFolder != b.isFolder) return a.isFolder;
  return a.name.CompareNoCase(b.name) < 0;
}

void ReadFolderInto(SnippetNode& folder) {
  ConfigFolderIterator entries;
  entries.SetPattern(folder.path + u"\\*", 0, 0, 0);
  std::vector<std::unique_ptr<SnippetNode>> children;
  for (bool more = entries.First(); more; more = entries.Next()) {
    const CString name(entries.m_findData.cFileName);
    // Skipping names that start with "." also drops "." and "..", which would otherwise make the
    // recursion endless.
    if (name.IsEmpty() || name[0] == u'.' || name.CompareNoCase(u"_folderinfo.txt") == 0) continue;
    auto child = std::make_unique<SnippetNode>();
    child->name = name;
    child->path = folder.path + u"\\" + name;
    child->key = SnippetKeyOf(child->path);
    child->isFolder = (entries.m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (child->isFolder) {
      child->description = ReadFolderDescription(child->path);
      ReadFolderInto(*child);
    } else {
      // The snippet's own name and description come with its first read.
      const int dot = name.ReverseFind(u'.');
      // The name loses only its last extension, so "a.b.csn" becomes "a.b"; the path keeps it.
      if (dot > 0) child->name = name.Left(dot);
    }
    children.push_back(std::move(child));
  }
  // Stable, so entries with equal names, such as "a.csn" and "a.txt", stay in the order they were
  // read.
  std::stable_sort(children.begin(), children.end(),
                   [](const auto& a, const auto& b) { return SnippetNodeGoesBefore(*a, *b); });
  // Points at the slot to fill next: first the folder's firstChild, then the nextSibling of the
  // node just placed.
  std::unique_ptr<SnippetNode>* link = &folder.firstChild;
  for (auto& child : children) {
    *link = std::move(child);
    link = &(*link)->nextSibling;
  }
}

}  // namespace

std::unique_ptr<SnippetNode> BuildSnippetTree(const CString& folder) {
  auto root = std::make_unique<SnippetNode>();
  root->path = folder;
  // Children are joined with their own backslash, so a trailing one would be doubled. It would
  // also leave the name taken below empty.
  root->path.TrimRight(u'\\');
  root->name = root->path.Mid(root->path.ReverseFind(u'\\') + 1);
  root->key = SnippetKeyOf(root->path);
  root->isFolder = true;
  root->expanded = true;
  ReadFolderInto(*root);
  return root;
}

SnippetNode* FindSnippetNodeByKey(SnippetNode* root, const CString& key) {
  if (!root) return nullptr;
  // An exact comparison, so the caller must pass the key already in upper case.
  if (root->key == key) return root;
  for (SnippetNode* child = root->firstChild.get(); child; child = child->nextSibling.get()) {
    if (SnippetNode* found = FindSnippetNodeByKey(child, key)) return found;
  }
  return nullptr;
}

std::unique_ptr<SnippetNode> DetachSnippetNode(SnippetNode* root, SnippetNode* node) {
  if (!root) return nullptr;
  for (std::unique_ptr<SnippetNode>* link = &root->firstChild; *link; link = &(*link)->nextSibling) {
    if (link->get() == node) {
      // The node is taken out first and its later siblings are then hooked into the gap; otherwise
      // they would leave the tree with it. It keeps its children. Root itself cannot be detached.
      std::unique_ptr<SnippetNode> detached = std::move(*link);
      *link = std::move(detached->nextSibling);
      return detached;
    }
    if (auto found = DetachSnippetNode(link->get(), node)) return found;
  }
  return nullptr;
}

void ForEachSnippet(const SnippetNode& node, const std::function<void(const SnippetNode&)>& visit) {
  if (!node.isFolder) visit(node);
  for (const SnippetNode* child = node.firstChild.get(); child; child = child->nextSibling.get()) {
    ForEachSnippet(*child, visit);
  }
}

void InsertSnippetNode(SnippetNode& folder, std::unique_ptr<SnippetNode> node) {
  // Walks past nodes of equal rank, so a new node lands after those with the same name.
  std::unique_ptr<SnippetNode>* link = &folder.firstChild;
  while (*link && !SnippetNodeGoesBefore(*node, **link)) link = &(*link)->nextSibling;
  // The rest of the chain moves to the new node first; overwriting the slot before that would free
  // it.
  node->nextSibling = std::move(*link);
  *link = std::move(node);
}

// Compares pointers, not keys, and gives null for root itself, which has no parent here.
SnippetNode* FindSnippetParent(SnippetNode* root, const SnippetNode* node) {
  if (!root) return nullptr;
  for (SnippetNode* child = root->firstChild.get(); child; child = child->nextSibling.get()) {
    if (child == node) return root;
    if (SnippetNode* found = FindSnippetParent(child, node)) return found;
  }
  return nullptr;
}

void MoveSnippetNodePath(SnippetNode& node, const CString& path) {
  node.path = path;
  node.key = SnippetKeyOf(path);
  for (SnippetNode* child = node.firstChild.get(); child; child = child->nextSibling.get()) {
    // Keeps only the last part of each child's path: when "A\old" moves to "A\new", "A\old\x.csn"
    // becomes "A\new\x.csn". Names are left alone.
    MoveSnippetNodePath(*child, path + u"\\" + child->path.Mid(child->path.ReverseFind(u'\\') + 1));
  }
}

std::unique_ptr<SnippetNode> MakeSnippetNode(const CString& path, const CString& name, bool isFolder) {
  auto node = std::make_unique<SnippetNode>();
  node->name = name;
  node->isFolder = isFolder;
  // Sets path and key together; a new node has no children to follow.
  MoveSnippetNodePath(*node, path);
  return node;
}
