// The site window's server file tree. Every server operation starts from
// the site list's current site; without one the tree never holds a row, so
// each operation ends where it would first need the site, with the result
// stated beside it.
#pragma once

#include <vector>

#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "platform/dlg/afx_controls.h"
#include "shell/controls/texts/floater_statics.h"
#include "shell/controls/texts/static_hyperlink.h"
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
  int LoadFolderItem(int) override { return 0; }
  // One server listing entry as a row under the parent row: none without a
  // current site.
  virtual int AddServerEntry(const ListingEntry&, const CString&, int) { return 0; }
  // Every row anew: -2 without a current site.
  int ReloadAll();
  int GetFiles(BOOL checkOut, int, void*) override;
  int PutFiles(BOOL checkIn, int, void*, void*) override;
  void PreviewInBrowser(int browser) override;
  // Only the name column (0 or below) is edited in place.
  void BeginInPlaceEdit(int item, int column) override;
  BOOL CanCheckOut() override;
  // Only a site with a server has a menu of server commands.
  BOOL HasContextMenu() override;
  // Redrawing is never switched off around bulk changes here.
  void SetRedraw(BOOL) override {}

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
  // Refreshes both trees and selects the server files newer than their
  // local copies.
  void OnSelectNewerRemote();
  // Without a current site the lists stay as they are.
  void FindNewerServerFiles(std::vector<CString>& paths, BOOL, std::vector<CString>& failures, BOOL);

  // The site's remote root, the row's folder and its name.
  static CString GetServerPath(const CSiteInfo& site, const SiteTreeItem& item);
  // Into the row that path names, or without one into every selected row.
  void SetRowPermissions(DWORD permissions, const CString* path);
  static CString GetPaneTitle();

  // The notice panel standing in the empty tree.
  void RedrawPanel();
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
  LRESULT OnSiteLink(WPARAM, LPARAM);

  // While set, updates and the site window's operations do not start.
  BOOL refreshGuard = FALSE;

  static constexpr int kNoCurrentSite = -2;
  static constexpr int kServerTreeId = 200;

 protected:
  void OnSetFocus(CWnd* previous) override;
  int OnCreate(LPCREATESTRUCT create) override;
  void OnPaint() override;

  DECLARE_MESSAGE_MAP()

 private:
  void MakeNoticePanel(int width);

  bool renaming_ = false;

 public:
  CStatic noticeLabel;
  CFloaterStaticBitmap noticeIcon;
  CStatic noticeDetailLabel;
  CStatic appServerLabel;
  CStatic appServerLabel2;
  CFloaterStaticBitmap appServerIcon;
  CStatic appServerTailLabel;
  CStaticHyperlink siteLink{false, false};
  CStaticHyperlink siteLink2{false, false};
};
