// The snippets panel's tree list and its operations: filling it from the
// snippet tree with each snippet's key, deleting snippets with their files
// and shortcuts, selecting by path, and the small queries of its natives.
#pragma once

#include <memory>

#include "platform/commctrl/tree_kit.h"
#include "script/menus/snippets/snippet_files.h"
#include "shell/controls/trees/tree_list_view.h"

inline constexpr int kSnippetTreeId = 100;
inline constexpr UINT kAskRemoveSnippets = 7039;
inline constexpr UINT kAskDeleteSnippet = 10412;
inline constexpr UINT kAskDeleteReadOnlySnippet = 10442;
inline constexpr UINT kDeleteFailed = 10409;
inline constexpr UINT kDeleteFailedFolder = 10433;
inline constexpr UINT kDeleteFailedFile = 15859;
inline constexpr UINT kFirstSystemErrorText = 10880;
inline constexpr UINT kUnknownErrorText = 7069;

// An item's record: the snippet or folder it shows.
struct SnippetItemRecord : TreeItemRecord {
  SnippetRecord snippet;
};

class SnippetTreeView : public CTreeListView {
 public:
  SnippetTreeView() : CTreeListView(kSnippetTreeId) {}

  DWORD GetKitStyle() override { return CTreeListView::GetKitStyle() | kTreeKitMultipleSelection; }

  // Refills the list from the tree: snippets read from their files with
  // readAll, or at the top level (the tree's first node only with
  // readFirst); shortcuts read from the menu file with fromFile.
  void Reload(SnippetNode* root, bool readAll, bool readFirst, bool fromFile);
  SnippetItemRecord* SnippetOf(int item) const { return static_cast<SnippetItemRecord*>(RecordOf(item)); }

 private:
  void AddNode(SnippetNode& node, int level, bool readAll, bool readFirst, bool first);
};

class SnippetsPanel {
 public:
  explicit SnippetsPanel(SnippetTreeView& view) : view_(view) {}

  // Reads the Snippets folder into the tree and fills the list.
  void LoadSnippets();
  SnippetNode* Root() const { return root_.get(); }

  // The selected snippets and folders leave the tree with their files and
  // shortcuts; true when anything changed.
  bool RemoveSelected();
  // Asks (unless told not to) and deletes; false, after saying why, when it
  // could not.
  bool DeleteSnippetFile(const CString& name, const CString& path, bool ask);
  // "a/b" names the folders, name the item in the last one; -1 when a
  // folder is missing, the folder's index when the item is.
  int FindItemByPath(const CString& folders, const CString& name);
  // Selects that item alone; false when there is none.
  bool SetSelectedSnippet(const CString& folders, const CString& name);
  // Exactly one item selected, and a snippet.
  bool CanAddKeyboardShortcut() const;
  // The snippet at the path below the Snippets folder (empty: the selected
  // one) into the active edit target. Only a snippet with active content
  // goes in when the panel acts for an active-content insertion (activated
  // from the insert panel's group, or the page shows its text view).
  bool InsertSnippet(const CString& path);
  // The first selected item's snippet into the active edit target; folders
  // are not inserted.
  bool InsertSelected(bool activeContentCheck);

  bool deleteWithoutAsking = false;

 private:
  SnippetTreeView& view_;
  std::unique_ptr<SnippetNode> root_;
};
