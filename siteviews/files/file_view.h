// The site window's local file view: a file browser of places (the
// desktop, its computer and network, the servers of the defined sites and
// the files on the desktop) under the rows that say no site is defined.
// Folders list when first opened; which ones are open is remembered across
// refreshes and runs.
#pragma once

#include <vector>

#include "platform/fs/file_find.h"
#include "siteviews/files/file_browser_services.h"
#include "siteviews/files/site_file_view.h"

// An entry of a folder as the rows are made from it.
using FolderEntry = WIN32_FIND_DATAW;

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

  BOOL CanCheckOut() override { return CanTransferSelection(); }
  BOOL CanPut() override { return CanTransferSelection(); }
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

  bool CanHaveNewChildren(int row);
  bool CanCopy(int row);
  bool CanRename(int row);
  CSiteInfo* GetSiteOfServerRow(int row);

  // Cell text of a column of a row (nothing when the column is hidden).
  void SetCellText(int row, int column, const CString& text);
  CString CellText(int row, int column);
  // The icon cache's picture for a key; -1 when it names none.
  int PictureOfIconKey(const CString& key, const CString& path, bool special);

  CString topKeyToRestore;
  int inUpdate = 0;
  int expandingByProgram = 0;
  int quietDragExpand = 0;
  int quietFeedbackExpand = 0;
  int forgetClipboardOnRefresh = 1;
  // Set by the server file view while it refreshes this one.
  bool refreshedForServerView = false;

  static constexpr int kBrowserOpenedFolderPicture = 843;
  static constexpr int kBrowserClosedFolderPicture = 841;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;

 private:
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

  std::vector<CString> desktopFolders_;
};
