// Snippets: reusable pieces of markup, each a small XML file in the
// Snippets folder tree of the configuration folder, and the records the
// panel, the shortcuts and the insertion work with.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"

// A folder or snippet of the panel's tree; a node owns its children (and,
// through them, their siblings).
struct SnippetNode {
  CString name;
  CString path;
  CString description;
  bool expanded = false;
  // Unique in the tree.
  CString key;
  bool isFolder = false;
  std::unique_ptr<SnippetNode> firstChild;
  std::unique_ptr<SnippetNode> nextSibling;
};

struct SnippetRecord {
  static constexpr int kCodePageUtf8 = 65001;

  CString id;
  CString name;
  CString path;
  // Put before and after the selection.
  CString before;
  CString after;
  CString key;
  CString description;
  bool isFolder = false;
  bool previewAsCode = false;
  bool wrap = false;
  int codePage = 0;
};

// The Snippets folder, ending with "\".
void GetSnippetsFolder(CString& folder);
// The path after the configuration folder's name, "\" turned into "*"
// ("Snippets*sub*f.csn"); a path outside it is taken whole.
void SnippetIdFromPath(CString& id, const CString& path);
// The first line of the folder's "_folderinfo.txt", trimmed; empty when
// there is none.
CString ReadFolderDescription(const CString& folder);
// False when the node's file does not exist or cannot be parsed. With
// namesOnly only the name and description are read, as written (escaped).
bool LoadSnippet(SnippetNode& node, SnippetRecord& record, bool namesOnly);
