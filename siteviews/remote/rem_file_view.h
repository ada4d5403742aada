// The site window's server file tree. Every server operation starts from
// the site list's current site; without one the tree never holds a row, so
// each operation ends where it would first need the site, with the result
// stated beside it.
#pragma once

#include "siteviews/files/site_file_view.h"

class CSiteInfo;

class CRemFileView : public CSiteFileView {
  DECLARE_DYNCREATE(CRemFileView)

 public:
  CRemFileView();
  ~CRemFileView() override;

  // The window's server tree; null while there is none.
  static CRemFileView* ProgramRemoteView();

  // A hint object other than this view changes nothing, nor does any
  // update while refreshGuard is set.
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  // Makes this view the site window's active one and shows the selection's
  // count and size in the status bar.
  void RefreshSelectionState();
  // One trailing '/' goes.
  static void NormalizeFolderPath(CString& path);
  // 2 for an empty name, 3 when it holds a character names may not hold,
  // else 0.
  static int CheckItemName(const CString& name);

  // The expanded folders are kept with the current site: without one the
  // list reads empty and keeps nothing.
  int GetExpandedHead() const override { return -1; }
  void GetNextExpanded(CString& out, int& position) const override;
  void RemoveExpandedAt(int) override {}
  int FindExpanded(const CString&, int) const override { return -1; }
  void InsertExpandedBefore(int, const CString&) override {}
  void AppendExpanded(const CString&) override {}
  void ClearExpanded() override {}
  void AddExpandedKey(const CString&) override {}

  int ListFolder(const CString&, const CString&, int, int, int, int) override { return kNoCurrentSite; }
  // Every row anew: -2 without a current site.
  int ReloadAll();
  int GetFiles(BOOL checkOut, int, void*) override;
  int PutFiles(BOOL checkIn, int, void*, void*) override;
  void PreviewInBrowser(int browser) override;
  // Only the name column (0 or below) is edited in place.
  void BeginInPlaceEdit(int item, int column) override;
  BOOL CanCheckOut() override;
  bool CanShowContextMenu() const;
  void OnContextMenu(CWnd* window, CPoint screen) override;

  // The server operations.
  void EndRenameEdit();
  void OnDropItems() {}
  int CopyServerFolder(const CString&, const CString&) { return kNoCurrentSite; }
  int CopyServerFile(const CString&, const CString&, int, int) { return kNoCurrentSite; }
  void OnEditPaste() override;
  void OnEditDelete() override;
  void DeleteSelectedItems(CSiteInfo* site);
  void OnUpdateItemCommands(CCmdUI* command);
  void OnUpdatePaste(CCmdUI* command) override;
  void OnUpdateNeedsItems(CCmdUI* command);
  bool LocalCopyExists(int) const { return false; }
  bool ServerPathExists(const CString& serverPath) const;

  void OnNewServerItem();
  void Refresh();
  void OpenDesignNotes();
  void OnSelectionTransferCommand();

  // While set, updates and the site window's operations do not start.
  BOOL refreshGuard = FALSE;

  static constexpr int kNoCurrentSite = -2;
  static constexpr int kServerTreeId = 200;

 protected:
  void OnSetFocus(CWnd* previous) override;

  DECLARE_MESSAGE_MAP()

 private:
  bool renaming_ = false;
};
