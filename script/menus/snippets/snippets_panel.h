// The snippets panel's tree list and its operations: filling it from the
// snippet tree with each snippet's key, deleting snippets with their files
// and shortcuts, selecting by path, and the small queries of its natives.
#pragma once

#include <functional>
#include <memory>

#include "platform/commctrl/tree_kit.h"
#include "script/menus/snippets/snippet_files.h"
#include "shell/controls/trees/tree_list_view.h"

inline constexpr int kSnippetTreeId = 100;
// The shared pictures of open and closed folders, as the site views show them.
inline constexpr int kSnippetOpenFolderImage = 6203;
inline constexpr int kSnippetClosedFolderImage = 6174;
inline constexpr UINT kAskRemoveSnippets = 7039;
inline constexpr UINT kAskDeleteSnippet = 10412;
inline constexpr UINT kAskDeleteReadOnlySnippet = 10442;
inline constexpr UINT kDeleteFailed = 10409;
inline constexpr UINT kRenameFailed = 10410;
inline constexpr UINT kDeleteFailedFolder = 10433;
inline constexpr UINT kDeleteFailedFile = 15859;
inline constexpr UINT kFirstSystemErrorText = 10880;
inline constexpr UINT kUnknownErrorText = 7069;

// An item's record: the snippet or folder it shows.
struct SnippetItemRecord : TreeItemRecord {
  SnippetRecord snippet;
  CString shortcut;  // display form; empty without one
};

// The name column, whose cells show a snippet's shortcut at their right end,
// and the description column.
inline constexpr int kSnippetKeyColumn = 0;
inline constexpr int kSnippetDescriptionColumn = 1;

class SnippetTreeView : public CTreeListView {
 public:
  SnippetTreeView() : CTreeListView(kSnippetTreeId) {}

  DWORD GetKitStyle() override { return CTreeListView::GetKitStyle() | kTreeKitMultipleSelection; }
  int GetOpenFolderImage() override { return kSnippetOpenFolderImage; }
  int GetClosedFolderImage() override { return kSnippetClosedFolderImage; }

  // Refills the list from the tree: snippets read from their files with
  // readAll, or at the top level (the tree's first node only with
  // readFirst); shortcuts read from the menu file with fromFile. Nothing
  // happens while a label edit cannot end.
  void Reload(SnippetNode* root, bool readAll, bool readFirst, bool fromFile);
  SnippetItemRecord* SnippetOf(int item) const { return static_cast<SnippetItemRecord*>(RecordOf(item)); }
  // The item of that key; -1 when none.
  int ItemOfKey(const CString& key) const;

  void BeginInPlaceEdit(int item, int column) override;
  // A finished label edit goes to labelEdited with the item and its text.
  void EndInPlaceEdit() override;
  void UpdateStatusText(int flag) override;

  // Told after the list or its selection changed.
  std::function<void()> selectionChanged;
  std::function<void(int item, const CString& text)> labelEdited;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  // The tree's clicks: selection (the buttons follow it), click-to-rename,
  // and opening and closing folders.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void AddNode(SnippetNode& node, int level, bool readAll, bool readFirst, bool first);
  // The key column's cells: the name, and the shortcut in the grey text
  // colour at the right end; a cell without a shortcut is the kit's.
  static BOOL PaintKeyCell(LPARAM view, HDC dc, const RECT& cell, int item, const char16_t* text, BOOL selected);

  int labelItem_ = -1;
};

class SnippetsPanel {
 public:
  // The panel scripts reach through tl.snippetPalette is the last one made
  // that still lives.
  explicit SnippetsPanel(SnippetTreeView& view);
  ~SnippetsPanel();
  SnippetsPanel(const SnippetsPanel&) = delete;
  SnippetsPanel& operator=(const SnippetsPanel&) = delete;
  static SnippetsPanel* Current();

  // Reads the Snippets folder into the tree and fills the list.
  void LoadSnippets();
  SnippetNode* Root() const { return root_.get(); }
  // The list again from the tree, names from the top level only.
  void Reload() { view_.Reload(root_.get(), false, false, false); }

  // Ends the label editing; false when the editor stays open.
  bool EndLabelEditing();
  // A new folder or empty snippet in the selected folder (the selected
  // snippet's folder, else the Snippets folder), selected alone with its
  // label editor open; false when it could not be made.
  bool NewFolder();
  bool NewSnippet();
  // Opens the label editor on the first selected item.
  bool Rename();
  // A finished label edit: a folder is renamed on disk (its snippets'
  // shortcuts follow), a snippet gets the name in its file. An unusable
  // or unchanged name changes nothing; false when nothing changed.
  bool RenameItem(int item, const CString& name);

  // The Edit button: exactly one snippet selected. The Insert button: the
  // first selected item is a snippet and a page takes edits.
  bool CanEdit() const { return canEdit_; }
  bool CanInsert() const { return canInsert_; }
  void UpdateButtons();
  // Told when the buttons' states were worked out again.
  std::function<void()> buttonsChanged;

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
  // The folder node new entries go into.
  SnippetNode* TargetFolder();
  // Puts the new node into the folder, shows it and opens its editor.
  bool AddAndEdit(SnippetNode* folder, std::unique_ptr<SnippetNode> node);

  SnippetTreeView& view_;
  std::unique_ptr<SnippetNode> root_;
  bool canEdit_ = false;
  bool canInsert_ = false;
};
