// The site window's local file view: a file browser of places (the
// desktop, its computer and network, the servers of the defined sites and
// the files on the desktop) under the rows that say no site is defined.
// Folders list when first opened; which ones are open is remembered across
// refreshes and runs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fs/file_find.h"
#include "platform/shell/network_mounts.h"
#include "siteviews/files/disk/watch_record.h"
#include "siteviews/files/file_browser_services.h"
#include "siteviews/files/site_file_view.h"

// Asks the file browser to have a new site defined.
inline constexpr UINT kFileViewDefineSiteMessage = WM_USER + 0xD7;

// An entry of a folder as the rows are made from it.
using FolderEntry = WIN32_FIND_DATAW;
struct ListingEntry;

// One server folder to list into the tree below parentIndex.
struct ServerFolderListing {
  CSiteInfo* site = nullptr;
  // A server configuration's name for its top folder, else the listed
  // row's key.
  CString parentKey;
  // Relative to the remote root, "" for the top.
  CString remoteFolder;
  int level = 0;
  int parentIndex = -1;
  bool recursive = false;
  bool quiet = false;
  bool serverTop = false;
};

// Set while a new folder or file is named in place; every end of the
// rename clears it.
void SetNamingNewItem(bool on);
bool IsNamingNewItem();

// A selected row that counts for the selection's lists: shown, with a
// record. Its key, that key without the prefix, and whether it names a
// root or the servers.
struct FileViewSelectedRow {
  int row = -1;
  CString key;
  CString path;
  bool folder = false;
  bool special = false;
};

// A file a put sent, for its local copy to take the time the server lists.
struct PutFileStamp {
  CString localPath;
  CString remotePath;
  // The full server folder, ending in "/".
  CString remoteFolder;
  CString name;
  // The server copy's permissions before the put, for the put to keep.
  int permissions = 0;
};

// Whether a local folder lies in the site's root folder: its items go with
// the site's own steps, from the folder relative to the root; others are
// put from where they lie, by the absolute folder.
bool IsInSiteRoot(const CString& localFolder, const CSiteInfo& site);
CString PutStepFolder(const CString& localFolder, const CSiteInfo& site);

class CTransferAgent;
struct LocalDeleteRun;
struct ServerFetchItem;
struct ServerFetchRun;

class CFileView : public CSiteFileView {
  DECLARE_DYNCREATE(CFileView)

 public:
  CFileView();
  ~CFileView() override;

  static CFileView* ProgramFileView();

  // The whole tree anew; pSender other than this view changes nothing.
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  bool IsUpdating() const override { return inUpdate != 0; }
  int FillTree(int flag) override;
  int FillBrowserRoots(int at, const CString& selection);
  // The no-site row and its define-a-site link row, appended.
  int FillSiteRoot(int rowToExpand);
  void ShowBrowserRoot(const CString& selection);

  int InsertDriveItem(int at, int level, const CString& displayName, const CString& prefix, bool noPlaceholder,
                      const CString& typeName, UINT driveType);
  int InsertDriveItems(int at, int level, const CString& onlyName);
  int InsertServerItems(int at, int level, const CString& onlyName);
  bool AnyFolderExists();
  std::vector<CString>& DesktopFolders() { return desktopFolders_; }

  // One disk entry as a browser row; position moves past it (and its
  // placeholder). 0 for the dots.
  int AddFileSystemRow(const CString& keyPrefix, const CString& folder, const CString& remoteFolder,
                       const FolderEntry& entry, int level, int& position);
  // One entry of a site's local folder as a site row.
  int AddSiteListingRow(const CString& folder, const CString& remoteFolder, const FolderEntry& entry, int level,
                        int& position, bool noPlaceholder, bool checkServerLocks, CSiteInfo* site);
  // Reads a local file's date, size and read-only state again into its
  // rows, plain and file-browser keyed, and redraws them.
  void RefreshLocalPath(const CString& path);
  static CString GetFolderIconName(const CString& path, int state);
  static BOOL GetFolderLabel(const CString& path, CString& label);

  int ToggleExpand(int item, int keepRedrawOffA, int keepRedrawOffB) override;
  int ListFolder(const CString& localPath, const CString& remotePath, int level, int row, int, int) override;
  int ListServerRowChildren(int position, int level);
  int ScanLocalFolder(const CString& path, int level, int folderRow, int rowFlag);
  void RestoreExpandedItems() override;
  int ExpandAll(int row, BOOL force, BOOL skipCloaked) override;

  // The ordered insert of remembered folders.
  void AddExpandedKey(const CString& key) override;
  void ForgetExpandedKey(const CString& key);
  bool IsExpandedKey(int item) override;

  // The selection as lists (the out list emptied first): every counted
  // row's key; keys without the prefix and without the roots; the same
  // keeping the servers' keys; paths in a site, in one whose remote access
  // is not set up (or, asked, has check-in and check-out off), outside
  // every site; folders end in a backslash, each path once.
  void GetSelectedRowKeys(std::vector<CString>& out);
  void GetSelectedKeysArray(std::vector<CString>& out);
  // The servers' own keys stay; with withServerUrls each becomes the
  // address of its item on its site's server.
  void GetSelectedKeys(std::vector<CString>& out) override { GetSelectedKeys(out, false); }
  void GetSelectedKeys(std::vector<CString>& out, bool withServerUrls);
  // As GetSelectedKeysArray over the rows with their dependent children.
  void GetSelectedItemKeys(std::vector<CString>& out);
  static CString ServerUrlOfRow(const CSiteInfo& site, const SiteTreeItem& record);
  void GetSelectedSitePaths(std::vector<CString>& out);
  void GetSelectedPathsNeedingSetup(std::vector<CString>& out, bool needCheckInOut);
  void GetSelectedPathsOutsideSites(std::vector<CString>& out);
  bool SelectionIsInOneSite();
  // The site list never names a current site: any selection is in it.
  bool SelectionIsInCurrentSite();
  bool SelectionIsOutsideSites();
  // The selected rows' keys kept around an operation (no empty or root
  // keys) and selected again; both answer a count.
  int SaveSelectedKeys(bool useCollector);
  int RestoreSelectedKeys();
  // The summary of a changed selection: text 7116 with the shown rows and
  // the files' bytes, a blank for folders only.
  void UpdateStatusText(int flag) override;
  void SetStatusText(const CString& text) override;

  // The enabling rules of the browser's commands.
  void OnUpdateOpen(CCmdUI* command);
  void OnUpdateRename(CCmdUI* command);
  void OnUpdateNewFolder(CCmdUI* command);
  void OnUpdateNewFile(CCmdUI* command);
  void OnUpdateCutRows(CCmdUI* command);
  void OnUpdateCopyRows(CCmdUI* command);
  void OnUpdateDeleteRows(CCmdUI* command);
  void OnUpdatePaste(CCmdUI* command) override;
  void OnUpdateGet(CCmdUI* command) override;
  void OnUpdatePut(CCmdUI* command) override;
  void OnUpdateRefresh(CCmdUI* command);
  void OnUpdateHasSelection(CCmdUI* command) override;
  // 32391: one page selected. 32053: a path below a folder, or a
  // selection wholly in one site or wholly outside sites.
  void OnUpdateSelectSiteOfPage(CCmdUI* command);
  void OnUpdateSearchSelection(CCmdUI* command);
  // The site window turns to the site that holds the one selected row;
  // without one a site is to be defined.
  void SelectSiteOfRow();
  // Cut and delete: no server configuration's own row, nothing that can
  // neither be copied nor renamed.
  bool SelectionIsNotRoot();
  // Refresh: the tree read anew, the clipboard's marks forgotten when the
  // view asks so, and with nothing selected the first row.
  void OnRefresh();
  // Opens the selection (a double click, command 57608): files in the
  // editor, server files fetched first; folders open or close.
  void OpenSelection();

  // Cloaking takes whole folders on disk, each in a site that cloaks (or,
  // to cloak, in none): enabled while one of them is not yet cloaked, or
  // not yet uncloaked. Both commands turn the site window to the folders'
  // sites and keep the selection.
  void OnUpdateCloak(CCmdUI* command) override;
  void OnUpdateUncloak(CCmdUI* command) override;
  int CloakSelection() override;
  int UncloakSelection() override;
  // Both key forms of the path's row, the remembered open folders kept.
  void SetPathCloaked(const CString& path, int state) override;
  // The site window is asked to define a new site (also the no-site row's
  // link); answers 0.
  LRESULT OnDefineSite(WPARAM, LPARAM);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
  // A notice of code 7 from the view's children 101 to 103 gives the tree
  // the focus.
  void OnChildActivates(UINT id, NMHDR* notice, LRESULT* result);
  void OnFindInSiteFiles();
  void OnReplaceInSiteFiles();
  // The no-site row's define-a-site link is a link cell too.
  BOOL IsCheckedOutLinkCell(int row, int column) override;
  void OnButtonDown() override;
  // A link button held over the first or last visible row: -1 or 1 when
  // rows lie beyond it that way, else 0; and the drop highlight moved one
  // shown row that way, scrolled into view. lParam is the button's
  // LinkButtonHitTest.
  LRESULT CheckNeedsAutoScroll(WPARAM wParam, LPARAM lParam);
  LRESULT DoAutoScroll(WPARAM wParam, LPARAM lParam);

  BOOL CanCheckOut() override { return CanTransferSelection(); }
  BOOL HasContextMenu() override { return TRUE; }
  // The menu by the row under the pointer: a server configuration's own
  // row, the servers root, else the browser's (another one while the site
  // window's panel is docked).
  void OnContextMenu(CWnd* window, CPoint screen) override;
  // The widths the user gave the visible columns kept in the column list.
  void RelayoutColumns() override;
  const std::vector<FileViewColumn>& Columns() const { return columns_; }
  BOOL CanPut() override { return CanTransferSelection(); }
  BOOL CanCheckIn() override { return CanPut(); }
  BOOL CanGet() { return CanTransferSelection(); }
  BOOL CanTransferSelection();
  BOOL RefreshItem(int) override { return 0; }
  int GetFiles(BOOL, int, void*) override { return 0; }
  int GetOpenFolderImage() override { return kBrowserOpenedFolderPicture; }
  int GetClosedFolderImage() override { return kBrowserClosedFolderPicture; }
  BOOL NameExists(const CString& path) override;
  // The site window switches the tree's redrawing.
  void SetRedraw(BOOL on) override;
  // Whether the site window is (compact) or is not (full) the main window's
  // one-column panel; a negative row is neither.
  BOOL IsCompactPanelRow(int row);
  BOOL IsFullPanelRow(int row);
  void DeleteAllItemData() override;

  // Opens the keys' files in the editor one after another (a server file is
  // fetched to its local copy first); while several open, the read-only
  // question offers answers for every file and can stop the series.
  void OpenPaths(const std::vector<CString>& paths);

  // Delete: the selected local files and folders leave the disk with their
  // rows (server rows stay); in the in-place editor a character goes.
  void OnEditDelete() override;
  // Empties a local folder depth first (the folder itself is the caller's):
  // 0 done, -1 stopped by the user.
  int DeleteLocalTree(const CString& folder, LocalDeleteRun& run);
  // Gives up the check-out of the selected rows' files (40036).
  void UndoCheckOut() override;
  void OnUpdateUndoCheckOut(CCmdUI* command) override;
  // Selects the current site's local files newer than their server copies
  // (40053); the scan fills paths and leaves both lists as they are
  // without a current site.
  void OnSelectNewerLocal();
  void FindNewerLocalFiles(std::vector<CString>& paths, int flag, std::vector<CString>& second, int expand);
  // Shows the selected files in the browser list's entry browserIndex.
  void PreviewInBrowser(int browserIndex) override;
  // A link button pointing into the tree: the row under its point and its
  // address; the button leaving the tree.
  LRESULT OnLinkButtonQuery(WPARAM wParam, LPARAM query);
  LRESULT OnLinkButtonLeave(WPARAM wParam, LPARAM lParam);

  bool CanHaveNewChildren(int row);
  bool CanCopy(int row);
  bool CanRename(int row);
  CSiteInfo* GetSiteOfServerRow(int row);

  // Cell text of a column of a row (nothing when the column is hidden).
  void SetCellText(int row, int column, const CString& text);
  CString CellText(int row, int column);
  // The icon cache's picture for a key; -1 when it names none.
  int PictureOfIconKey(const CString& key, const CString& path, bool special);

  // Servers in the browser: their folders listed with check-out marks,
  // their configurations made and edited, their items removed and put.
  int ListServerFolder(ServerFolderListing listing);
  // 1 go on, 0 stop the listing.
  int AddServerEntry(CSiteInfo* site, const CString& parentKey, const CString& remoteParent, const ListingEntry& entry,
                     int level, int& position, bool noPlaceholder, bool readLocks);
  CString GetItemSitePath(CSiteInfo* site, SiteTreeItem* item) override;
  int FindServersRootRow();
  BOOL IsAtOrBelowServersRoot(int row);
  void RefreshLocalMarks(CString path);
  void MakeFolderWritable(const CString& folder);
  void OnUpdateMakeWritable(CCmdUI* cmdUI);
  void OnNewServer();
  void NewServerDefinition(bool dialogArg);
  void EditServerDefinition();
  CString ServerPathToKey(const CString& serverPath, CSiteInfo* site);
  int DeleteServerFolderContents(const CString& folder, int& lockAnswer, int& confirmed, int& linkMet, CSiteInfo* site);
  // What one deletion run on a server shares: the locked-file answer, the
  // confirmation asked, whether a linked folder was met. With onlyFetched
  // only the files a get of the running command fetched are deleted, and a
  // folder only when nothing is left in it.
  struct ServerDeleteRun {
    int lockAnswer = 1;
    int confirmed = 0;
    int linkMet = 0;
    bool onlyFetched = false;
  };
  // keptAny tells whether anything was left in the folder.
  int DeleteServerFolderEntries(const CString& folder, ServerDeleteRun& run, bool& keptAny, CSiteInfo* site);
  int PutClipboardIntoServerFolder(bool checkIn, const CString& serverFolder, CSiteInfo* site);
  // Put or check in of the selected rows to the site's server, each into
  // its own server folder or all into the given one (relative to the remote
  // root): the site's root asks first and goes whole; design notes follow
  // the files, then every put file takes the time its server lists, each
  // folder listed once. 0, or -1 when the user stopped it; nothing without
  // a site. folder points at a CString, site at the CSiteInfo.
  int PutFiles(BOOL checkIn, int useGivenFolder, void* folder, void* site) override;
  int PutSelection(bool checkIn, bool useGivenFolder, const CString& folder, CSiteInfo* site);
  // After a put, with the agent connected: deferred work settled, then
  // each file's local copy matched with the listing of its folder.
  static void StampPutFiles(CTransferAgent& agent, const std::vector<PutFileStamp>& files, CSiteInfo* site);
  // Server rows fetched into a local folder; -1 when stopped.
  int GetSelectedServerItemsIntoFolder(bool checkOut, const CString& targetFolder, CSiteInfo* site);
  int GetClipboardItemIntoFolder(bool checkOut, const CString& targetFolder, CSiteInfo* site, const CString& key);
  BOOL GetServerRowIntoFolder(int sourceRow, int targetRow, const CString& key);
  // After cut server folders were pasted elsewhere: the files the paste
  // fetched from them go from the server, and each folder left empty with
  // them; a cut server top folder stays whatever is left in it.
  void RemoveCutServerFolders(CSiteInfo* site);
  // Deletes the row of the key with its rows below and their records.
  void RemoveServerRow(const CString& key);

  CString topKeyToRestore;
  int inUpdate = 0;
  int expandingByProgram = 0;
  int quietDragExpand = 0;
  int quietFeedbackExpand = 0;
  int forgetClipboardOnRefresh = 1;
  // Set by the server file view while it refreshes this one.
  bool refreshedForServerView = false;

  // Folders that follow the disk. The watches of the remembered expanded
  // folders that are shown replace the earlier ones; a check lists the
  // folders whose watch fired again and drops every watch.
  void ArmFolderWatches();
  LRESULT OnCheckWatchedFolders(WPARAM, LPARAM);
  // The number of rows (site and file-browser keyed) of a folder listed
  // again; path without prefix and trailing backslash.
  int RefreshLocalFolder(const CString& path);
  const std::vector<WatchRecord>& Watches() const { return watches_; }
  // The network root's rows: the mounted remote file systems, each as the
  // disk row of its mount point; answers the position after the last row.
  int ListShellFolder(const CString& keyPrefix, int position, int level);
  int AddNetworkMountRows(const std::vector<pl::NetworkMount>& mounts, const CString& keyPrefix, int position,
                          int level);
  // Copies on disk, adding the new rows under shown and listed folders.
  // Results: 0 copied, -1 stopped, -2 to -6 skipped (see the copy codes).
  int CopyLocalFolder(const CString& source, const CString& target);
  int CopyLocalFile(const CString& source, const CString& target, ULONGLONG size, int notify);

  // Cut, Copy, Paste and drops of rows (in the paste folder). Local rows
  // into a local folder move or copy on disk, onto a server folder are put;
  // server rows into a local folder are got, onto a folder of their server
  // moved or copied there.
  void OnCutRows();
  void OnCopyRows();
  // The selected rows' paths on the clipboard; a cut skips rows that may
  // not be renamed and marks the rest with their cut pictures.
  void MarkClipboardItems(bool cut) override;
  // Make Writable (32379): the selected files lose their read-only bit,
  // folders for every file below them; roots are left alone.
  void OnMakeWritableRows();
  void OnEditPaste() override;
  void PasteToServerRow();
  // The drop where the drag ended: the tree under the cursor and its row.
  void DropItems();
  // A drag of rows: it starts as a move, its feedback follows the cursor,
  // its end drops, and giving it up clears the highlight; the other
  // notices are the site file views'.
  void OnItemCallback(int code, int item) override;
  void ResetDragHover() override;
  void DropOnRow(HWND targetTree, int row);
  // A rename that never replaces; across file systems a copy, and then the
  // removal of what was copied. False after the 7017 prompt (ask) when it
  // failed; Cancel there clears keepGoing.
  bool MoveLocalFile(const CString& name, const CString& source, const CString& target, bool ask, bool& keepGoing);
  // The clipboard's server items fetched into a folder ("::FB::" prefix: a
  // browser folder, else one of the site's own): 0, or -1 when stopped.
  int GetServerItemsIntoFolder(bool checkOut, const CString& targetFolder, CSiteInfo* site);
  // The server tree's cut or copied rows fetched into a local folder.
  int GetRemoteClipboardInto(const CString& target, CSiteInfo* site);
  // Moves and copies on one server.
  void MoveOnServerByDrop(int targetRow, CSiteInfo* site);
  void PasteOnServer(CSiteInfo* site);
  int MoveServerItem(int row, SiteTreeItem* item, const CString& oldAddress, const CString& newAddress,
                     const CString& newKeyFolder, const CString& newRemoteFolder, CSiteInfo* site);
  int CopyServerFolder(const CString& source, const CString& target, CSiteInfo* site);
  int CopyServerFile(const CString& source, const CString& target, int64_t size, CSiteInfo* site);

  // The name typed in place: 2 empty, 3 with a character no file name may
  // hold, else 0.
  int CheckNewName(const CString& name) override;
  // Ends the edit of the row's name (Enter) and applies it; the editor
  // stays open when the name is refused.
  void RenameItem();
  void BeginEditAtCaret() override;
  // Outside the first column a read-only file's cells are not edited.
  void BeginInPlaceEdit(int item, int column) override;
  // A folder under a free default name beside the selected file or inside
  // the selected folder, its name then edited in place.
  void NewFolder();
  // A page of the default document type (or of the site's server model)
  // under a free name, named in place the same way.
  void NewFile();
  // On a server row the same through the site's transfer agent, once a
  // probe folder shows that the user may make items there.
  void NewServerFolder();
  void NewServerFile();
  // A server row's new name through its site's agent, its lock file and
  // design note along; false when the rename is refused or failed.
  bool RenameServerItem();
  BOOL PreTranslateMessage(MSG* msg) override;

  // Drag-over feedback in the view's own tree; over the server tree the
  // site file views' own. The answer and the copy-or-move decision the
  // drop reads are kept.
  void TrackDragOver() override;
  // Over a window of the program that takes drops (a page's editing view)
  // the tree's own drag, which reaches only the site trees, gives way to a
  // drag of the program's carrying the selected files; the first of them,
  // when it belongs to a site, is the dragged site file. False when no
  // file is selected.
  bool DragFilesOut();
  // Copy (else move) for a drop on the row under the mouse.
  bool DropWouldCopy();
  struct DragAnswer {
    bool allowed = false;
    UINT cursor = 0;
  };
  DragAnswer dragAnswer;
  int dropCopies = 0;

  static constexpr int kBrowserOpenedFolderPicture = 843;
  static constexpr int kBrowserClosedFolderPicture = 841;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSetFocus(CWnd* previous) override;
  DECLARE_MESSAGE_MAP()

 private:
  void DeleteLocalFolder(const CString& path, LocalDeleteRun& run);
  void DeleteLocalFileRow(const CString& path, LocalDeleteRun& run);
  // Both key forms of the path's row, with the rows below it.
  void RemoveRowsOfPath(const CString& path);
  void MarkCutServerFolders();
  SiteTreeItem* NewRootRecord(const CString& key, bool serverItem);
  int InsertRootRow(int at, int level, const CString& text, SiteTreeItem* record, int picture);
  int InsertPlaceholder(int parent, int level);
  int AttachRecord(int row, SiteTreeItem* record, const CString& key);
  CString FileTypeText(const CString& name);
  void ScanEntries(const CString& folder, bool prefixed, int level, int& insertAt, int& count, bool reportProgress,
                   bool& cancelled);
  void SetFolderImage(int row, const CString& bare, bool opened);
  void FillCheckedOutCell(int row, SiteTreeItem* record);

  // The row of a copied entry under its folder's row when that is listed.
  void AddCopiedRow(const CString& target);
  void DeleteChildRows(int row);
  void FinishRename(bool hadFocus);
  // Where a new item goes: the selected row, the folder (with prefix) and
  // its disk path, the level of the new row.
  struct NewItemPlace {
    int target = 0;
    CString folder;
    CString diskFolder;
    int level = 0;
  };
  bool StartNewItem(NewItemPlace& place);
  void ShowNewItem(const NewItemPlace& place, const CString& name);
  // The first selected row, else row 0.
  int NewItemTarget();
  bool IsServerNewItemTarget();
  // The document type of a new page, its base name and extension.
  struct NewFileType {
    CString typeId;
    CString base;
    CString extension;
    int kind = -1;
  };
  NewFileType ChooseNewFileType(const CSiteInfo* site);
  // The plain name for 0, else the base numbered.
  static CString NewFileName(const NewFileType& type, int counter);
  void MakeNewPageXhtml(const CString& path);
  // Where a new server item goes and the rows it joins.
  struct ServerItemPlace {
    CSiteInfo* site = nullptr;
    int target = 0;
    CString parentKey;
    CString remoteFolder;
    int level = 0;
  };
  bool StartServerItem(ServerItemPlace& place, int probeFailedText);
  void ShowServerItem(const ServerItemPlace& place, const CString& name, bool isFolder);
  // A refused name: the editor stays open for the user to correct it.
  void KeepRenameEditing();
  // An empty name or one with a forbidden character is told and refused.
  bool RefusedName(const CString& name);
  void AnswerDrag(bool allowed, UINT cursorId);
  // The selected rows' paths on disk (keys without the prefix).
  std::vector<CString> SelectedDiskPaths();
  // Resting on a closed folder opens it without the scan's status dialog.
  void HoverRowQuietly(int row);
  // The rows below a renamed folder take its new key and server path.
  void RekeySubtree(int row, const CString& oldKey, const CString& newKey, const CString& oldRemote,
                    const CString& newRemote);

  // Where moved rows go: the folder's keyed and server paths (with their
  // separators) and the level of the rows.
  struct MoveTarget {
    int row = -1;
    CString keyFolder;
    CString remoteFolder;
    // The folder row the moved rows go under; -1 at the end of the tree.
    int folderRow = -1;
    int level = 0;
  };
  MoveTarget MoveTargetOf(int row, CSiteInfo* serverSite);
  void KeepClipboardKeysBare();
  void UnmarkClipboardItems(bool restoreImages, bool forget) override;
  // The row and its subtree rekeyed and moved as one block to the end of
  // the target folder's subtree.
  void RelocateRow(int row, const MoveTarget& target);
  // The clipboard's items, in its order, into the target row's folder:
  // local ones moved or copied, server ones fetched.
  void PasteClipboardRows(int targetRow);
  // The site of a clipboard entry on a server: its row's, or the one its
  // path names; null for a local entry.
  CSiteInfo* SiteOfClipboardEntry(const CString& key);
  // A fetch of server items (see ServerFetchRun): false without a site or
  // a connection; each entry of the clipboard's form, false when the run
  // ends; and its end, which after a cut removes from the server what was
  // fetched when nothing stopped the run (-1 when the user stopped it).
  bool BeginServerFetch(ServerFetchRun& run, const CString& targetFolder, CSiteInfo* site);
  bool FetchClipboardEntry(ServerFetchRun& run, const CString& entry);
  // An item looked up on the server (gone: 7058, OK goes on) and fetched;
  // entry is what the run notes when it landed.
  bool FetchPresentServerItem(ServerFetchRun& run, const ServerFetchItem& item, const CString& entry);
  int EndServerFetch(ServerFetchRun& run);
  // The same end without taking a cut's items from the server.
  int EndServerFetchKeepingCut(const ServerFetchRun& run);
  void DropSelectionOnRow(HWND targetTree, int row, const std::vector<int>& selected, bool anyServer);
  void DropLocalRows(int targetRow, const std::vector<CString>& keys);
  // One local item into the folder; false ends the run. A drop leaves an
  // item dropped onto its own folder alone.
  bool PasteLocalItem(const CString& key, int targetRow, bool copy, bool drop, std::vector<CString>& moved);
  int CopyServerItem(const CString& from, const CString& to, bool isFolder, int64_t size, CSiteInfo* site);
  // The rows of the keys moved (or, with copy, copied) onto the target row
  // of their server; a drop asks once before the first move.
  void MoveOrCopyOnServer(const std::vector<CString>& keys, int targetRow, CSiteInfo* site, bool drop, bool copy);
  // The row of a server folder by its key with the closing "\\" (the
  // server's root: the configuration's own row); -1 when not shown.
  int ServerFolderRow(const CString& keyFolder, CSiteInfo* site);
  // A new server entry's row under its folder's row when that is listed.
  void AddCopiedServerRow(const CString& address, bool isFolder, int64_t size, CSiteInfo* site);
  // Rows for what a transfer made, where none shows it yet: a fetched
  // local item, and the local items put into a server folder.
  void AddFetchedRow(const CString& path);
  void PutPathsIntoServerFolder(const std::vector<CString>& paths, const CString& remoteFolder, CSiteInfo* site);
  // The server folder listed afresh: rows for the put items it now holds.
  void ShowPutServerRows(const std::vector<CString>& paths, const CString& remoteFolder, CSiteInfo* site);
  void MoveDesignNote(const CString& source, const CString& target);

  struct CloakState {
    bool eligible = false;
    int cloaked = 0;
    int uncloaked = 0;
  };
  CloakState SelectedFoldersCloakState(bool uncloaking);
  int TurnToSitesOfSelectedFolders();
  bool IsDefineSiteCell(int row, int column);
  int CutPictureOfRow(int row, const CString& path);
  // The first shown row on view and the last fully on view; -1 without.
  struct VisibleRows {
    int first = -1;
    int last = -1;
  };
  VisibleRows GetVisibleRows();

  enum class SitePathFilter { kInSite, kWithoutRemote, kWithoutCheckInOut, kOutsideSites };
  std::vector<FileViewSelectedRow> CountedSelection();
  void CollectSitePaths(std::vector<CString>& out, SitePathFilter filter);

  std::vector<CString> savedSelection_;
  bool updatingSelection_ = false;
  std::vector<CString> desktopFolders_;
  std::vector<WatchRecord> watches_;
  int renameRow_ = -1;
  int renameColumn_ = -1;
};
