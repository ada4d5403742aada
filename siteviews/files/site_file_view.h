// The common base of the site window's two file trees (the local files and
// the server's): the site columns, lazily listed folders, expansion and
// selection kept across refreshes, drag-over feedback between the two
// trees, checked-out-by mail links and the commands both answer alike.
// Everything that depends on the site's own files is a virtual operation
// the derived views fill in.
#pragma once

#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/file_view_column.h"
#include "shell/controls/trees/tree_list_view.h"
#include "siteviews/files/site_columns.h"
#include "siteviews/files/site_tree_item.h"

inline constexpr COLORREF kCheckedOutLinkColour = 0xFF0000;
inline constexpr DWORD kDragOpenMilliseconds = 480;

// Marks one row of a tree as the drop target; -1 marks none.
void ShowDropHighlight(HWND tree, int row);

// Opens the preferences dialog modally at a page (the program's own dialog
// unless replaced); answers the one replaced.
using SitePreferencesOpener = void (*)(int page);
SitePreferencesOpener SetSitePreferencesOpener(SitePreferencesOpener opener);

class CSiteInfo;
class SiteOperationScope;

class CSiteFileView : public CTreeListView {
 public:
  explicit CSiteFileView(int treeId);
  ~CSiteFileView() override;

  // A site's local file was saved or is to be edited (with args.edit), with
  // or without a site window: the site list turns to the one site holding
  // it, then the file is opened for editing. kLocalFileWritable when the
  // file existed and was writable before, else kLocalFileNotWritable (a
  // missing file to be edited is told to the user).
  static int OnLocalFileSaved(LocalFileSavedArgs args);

  // Builds the tree's columns from the view's list; with rebuild every row
  // goes first.
  virtual void SetupColumns(BOOL rebuild);
  virtual void ResetColumns();
  // After the user resized columns.
  virtual void RelayoutColumns();
  // The compact layout: no header, the name and size columns only.
  virtual void ApplyColumnVisibility();
  virtual CString GetNameColumnTitle();
  virtual void GetItemInfoTexts(int row, SiteRowInfoTexts& out);
  // The address of a row's file on its site; none in the base.
  virtual CString GetItemSitePath(CSiteInfo*, SiteTreeItem*) { return CString(); }
  virtual void ActivateTree() { FocusTreeAndHideTip(); }
  // 0 when a name typed in place is acceptable; the base takes any.
  virtual int CheckNewName(const CString&) { return 0; }
  virtual BOOL CanCheckOut() { return FALSE; }
  virtual BOOL CanPut() { return TRUE; }
  virtual BOOL CanCheckIn() { return TRUE; }
  virtual BOOL ShouldExpandFolder(SiteTreeItem*) { return FALSE; }
  // Whether a right click opens the view's menu; the base has none.
  virtual BOOL HasContextMenu() { return FALSE; }
  void OnContextMenu(CWnd* window, CPoint screen) override;
  // Fills a folder row with its children; -1 reports a failure.
  virtual int ListFolder(const CString&, const CString&, int, int, int, int) { return 0; }
  // The folder listed anew, never as a root.
  virtual int ListFolderFresh(const CString& localPath, const CString& remotePath, int, int row, int a, int b) {
    return ListFolder(localPath, remotePath, 0, row, a, b);
  }
  // Reads a folder row's children when it opens; 1: done.
  virtual int LoadFolderItem(int) { return 1; }
  // Lists the top level of an empty tree.
  virtual int FillTree(int) { return 0; }
  virtual BOOL NameExists(const CString&) { return FALSE; }
  virtual BOOL RefreshItem(int) { return TRUE; }
  virtual int GetFiles(BOOL, int, void*) { return 0; }
  virtual int PutFiles(BOOL, int, void*, void*) { return 0; }
  virtual void PreviewInBrowser(int) {}
  virtual void UndoCheckOut() {}
  // Rebuilds the rows from the site's files (hint 1: after connecting).
  virtual void UpdateView(int) {}
  // While the whole tree is being rebuilt.
  virtual bool IsUpdating() const { return false; }
  virtual int CloakSelection() { return 0; }
  virtual int UncloakSelection() { return 0; }
  // State 0 clear, 1 cloaked, 2 as the site decides (clear without one).
  virtual void SetItemCloaked(int row, int state);
  virtual void SetPathCloaked(const CString& path, int state);
  virtual void SetItemLocalPath(const CString& path, int row);

  int CompareItems(const CString& a, const CString& b, TreeItemRecord* recordA, TreeItemRecord* recordB,
                   int column) override;
  int ToggleExpand(int item, int keepRedrawOffA, int keepRedrawOffB) override;
  virtual void RestoreExpandedItems();
  using CTreeListView::ExpandAll;
  virtual int ExpandAll(int row, BOOL force, BOOL skipCloaked);
  virtual int ExpandSelected(BOOL force, BOOL skipCloaked);
  // The selected rows once each, with the dependent child of each unit row.
  virtual int GetSelectedRows(std::vector<int>& rows);
  int GetOpenFolderImage() override { return kOpenedFolderPicture; }
  int GetClosedFolderImage() override { return kClosedFolderPicture; }
  int GetItemImage(int row) override;
  void SetStatusText(const CString& text) override;
  // The status line of whichever of the two trees the site window has
  // active.
  void ShowStatusText() override;
  // The selection's summary also becomes the view's own status text.
  void UpdateStatusText(int flag) override;
  ULONGLONG GetItemSize(int row) override {
    const SiteTreeItem* item = ItemOf(row);
    return item ? item->FullSize() : 0;
  }
  // Selects the rows of the paths (by key) and shows the selection's
  // summary; answers as SelectItemsByPath.
  int SelectPaths(const std::vector<CString>& paths, std::vector<CString>* notFound, BOOL refresh);
  bool ShowsTips() override;
  void ShowTip(int item, int column, const RECT& cell) override;
  // A tip that goes gives the status bar back its idle text.
  bool HideTip() override;
  // The mouse moved over the tree: only one of the two trees shows a tip.
  virtual void TrackCellTip();
  int GetSelectionLook() override;
  // Tab and F3 move the focus to the other tree instead of reaching this one.
  int OnKeyToItem(UINT key) override;
  // Each runs only inside the site window's busy guard.
  void SelectAll() override;
  void ToggleExpandCaret() override;
  void OnEditCut() override;
  void OnEditCopy() override;
  // Both trees drop their earlier cut marks first.
  void MarkClipboardItems(bool cut) override;

  // Sets the look and text of a row's checked-out-by cell; -1 without that
  // column.
  virtual int DrawCheckedOutCell(int row);
  virtual BOOL IsCheckedOutLinkCell(int row, int column);
  // The link cursor over a link cell at a point of the tree; FALSE when
  // no cursor was set there.
  virtual BOOL SetCursorOverCell(POINT client);
  // A click on a link cell mails the lock's holder; any other click is the
  // tree's own.
  void OnButtonDown() override;
  // The end of a click runs inside the busy guard; a second click ends it
  // by leaving the guard before the tree takes the focus.
  void OnSelectionDone() override;
  void FocusTreeCommand() override;
  virtual CString MakeUniqueName(const CString& folder, const CString& name);

  // Drag feedback: the drag's target window and cursor (the kit's state).
  virtual void GetDragState(TreeKitDragInfo& out);
  virtual void TrackDragOver();
  virtual void ClearDropHighlight();
  virtual void ResetDragHover();
  void OnDragOver() override { TrackDragOver(); }
  // The tree's clicks, opening boxes and column heads.
  void OnItemCallback(int code, int item) override;

  // Command handlers and their update handlers.
  // The preferences at their browser list, modally; the focus goes back
  // where it was.
  void OnEditBrowserList();
  void OnConnect();
  void OnGet();
  void OnCheckOut();
  void OnPut();
  void OnCheckIn();
  void OnCloak();
  void OnUncloak();
  void OnMakeWritable();
  void OnPreviewPrimary();
  void OnPreviewSecondary();
  void OnPreviewInBrowser(UINT id);
  void PreviewInDefaultBrowser();
  void OnUpdateConnect(CCmdUI* command);
  void OnUpdatePreview(CCmdUI* command);
  void OnUpdateDisabled(CCmdUI* command);
  // Without a current site there is nothing to transfer or cloak; the
  // derived views enable them by their own rules.
  virtual void OnUpdateGet(CCmdUI* command);
  virtual void OnUpdatePut(CCmdUI* command);
  virtual void OnUpdateCheckOut(CCmdUI* command);
  virtual void OnUpdateCheckIn(CCmdUI* command);
  virtual void OnUpdateUndoCheckOut(CCmdUI* command);
  virtual void OnUpdateCloak(CCmdUI* command);
  virtual void OnUpdateUncloak(CCmdUI* command);
  void OnUpdatePaste(CCmdUI* command) override;

  SiteTreeItem* ItemOf(int row) const { return dynamic_cast<SiteTreeItem*>(RecordOf(row)); }
  // The one selected row's permission bits; 0 with the flag, with any
  // other number of selected rows or without row data.
  DWORD GetSelectedRowPermissions(BOOL flag);
  void SetPartner(CSiteFileView* partner) { partner_ = partner; }
  CSiteFileView* Partner() const { return partner_; }
  const SiteColumnIndexes& ColumnIndexes() const { return layout_.indexes; }
  std::vector<int> ColumnWidths();
  // After rows came or went in bulk: a vertical bar that came or went
  // changed the client width, which the columns fill again.
  void RecomputeHorizontalExtent();
  // The text a column's text function gives a row; empty for columns
  // without one and rows without a record.
  CString ComputedCellText(int row, int column);
  // The picture a column's picture function gives a row (the design notes'
  // mark); 0 for none.
  int ComputedCellImage(int row, int column);
  // The rows of the folders a drag opened, in the order they opened.
  std::vector<int> AutoOpened();
  // Folds up the folders a drag opened in this tree.
  void CloseAutoOpened();
  // The keys of rows whose pictures an operation changed, refreshed and
  // emptied when it ends.
  std::vector<CString> changedPictureKeys;
  // The text this view wants in the site window's status bar.
  CString statusText;

  static constexpr int kOpenedFolderPicture = 6203;
  static constexpr int kClosedFolderPicture = 6174;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* previous) override;
  // Drag feedback the file browser's own version shares. Hover
  // bookkeeping of one tree: a new row restarts the timer; the same row
  // held past the delay opens when it is a closed folder.
  void HoverRow(int row, DWORD now);

  HWND dropTargetTree_ = nullptr;
  int hoverRow_ = -1;
  bool trackingDrag_ = false;

  // Closes the folders the hover opened but the row and its ancestors.
  void CloseAutoOpenedOutside(int row);

  // The view's own column settings, the built-in list.
  std::vector<FileViewColumn> columns_;

  DECLARE_MESSAGE_MAP()

 private:
  // Where the shown rows lie in the tree's client area.
  struct RowsArea {
    LONG top = 0;
    LONG bottom = 0;
    LONG rowHeight = 0;
  };
  RowsArea ShownRowsArea();
  bool Collapsed() const;
  // The kit shows the header while a column has a title.
  void ShowColumnHeader(bool shown);
  // Previews in the asked browser, else in the other kind, else in the
  // first; false when the list holds none. True, doing nothing, when the
  // busy guard refuses.
  bool PreviewInChosenBrowser(bool preferPrimary);
  // The asked browser, or after asking the user and editing the list any.
  void PreviewAskingForBrowser(bool primary);
  // The kit takes widths as given: a column asking for the rest of the row
  // gets what the others leave of the client width.
  void FitRestOfRowColumns();
  // The rest-of-row columns, and in collapsed mode the first column, take
  // the client width.
  void FitColumnsToClient();
  bool IsPlaceholderOnly(int row);
  void WriteColumnWidths(const std::vector<int>& widths);
  void BlinkRow(int row);
  struct ComputedColumnPainter {
    TreeKitCellPainter painter;
    CSiteFileView* view;
    int column;
  };
  static BOOL PaintComputedCell(LPARAM painter, HDC dc, const RECT& cell, int item, const char16_t* text,
                                BOOL selected);
  static BOOL PaintCheckedOutCell(LPARAM view, HDC dc, const RECT& cell, int item, const char16_t* text, BOOL selected);

  CSiteFileView* partner_ = nullptr;
  SiteColumnLayout layout_;
  TreeKitCellPainter checkedOutPainter_{};
  std::vector<ComputedColumnPainter> computedPainters_;
  DWORD hoverSince_ = 0;
  std::vector<CString> autoOpened_;
  SiteOperationScope* clickGuard_ = nullptr;  // while a click ends
  bool summarising_ = false;                  // inside UpdateStatusText
};
