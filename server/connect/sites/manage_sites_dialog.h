// The dialog that manages all of the user's sites: one tree of site
// definitions with the publishing servers that manage some of them as rows
// of their own, and the commands to create, import, edit, rename, enable
// or disable, remove and administer them.
#pragma once

#include <memory>

#include "server/connect/sites/site_list_rows.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "shell/controls/trees/sft_tree.h"
#include "shell/dialogs/base/resizable_dlg.h"

class CSiteInfo;
class SiteListServer;

// The in-place editor of a site's name; losing the focus ends the editing.
class SiteNameEditor : public CEditInlineTree {
 public:
  explicit SiteNameEditor(HWND dialog) : CEditInlineTree(15, 2), dialog_(dialog) {}
  void OnKillFocus(CWnd* next) override;

 private:
  HWND dialog_;
  DECLARE_MESSAGE_MAP()
};

class ManageCZSiteDialog : public ResizableDlg {
 public:
  static constexpr UINT kTemplate = 14045;
  static constexpr int kTreeId = 100;
  static constexpr int kPlaceholderId = 10962;
  static constexpr int kEditId = 10963;
  static constexpr int kRemoveId = 10964;
  static constexpr int kAdministerId = 10960;
  static constexpr int kRenameId = 11161;
  static constexpr int kEnableDisableId = 11166;
  static constexpr int kImportId = 11152;
  static constexpr int kNewId = 10961;
  static constexpr int kExportId = 10965;
  static constexpr int kDisableOnStartupId = 1035;
  static constexpr int kHelpId = 10944;
  static constexpr int kEditorId = 10315;
  static constexpr int kNameLimit = 50;
  // Sent by the editor when it loses the focus.
  static constexpr UINT kEditorDoneMessage = WM_APP + 0x31;

  ManageCZSiteDialog();
  ~ManageCZSiteDialog() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnTimer(UINT_PTR id) override;

  SiteRowKind ClassifyRow(int row, CSiteInfo** site, int* siteIndex, SiteListServer** server) const;
  void RefillList();
  void UpdateButtons();
  void BeginRename();
  void CommitRename();
  void CancelRename();
  void OnTreeButtonDown();
  void OnTreeClick();
  void OnEdit();
  void OnRemove();
  void OnAdminister();
  void OnRename();
  void OnEnableDisable();
  void OnImport();
  void OnNew();
  void OnExport();
  void RemoveServer(SiteListServer& server);

  CSftTree& Tree() { return tree_; }
  CEditInlineTree* InlineEditor() const { return inlineEditor_.get(); }
  CString CellText(int row, int column) const;
  // Milliseconds since system start of the last button press in the tree.
  unsigned lastClickTime;
  int lastSelectedRow = -1;
  bool sitesChanged = false;

 protected:
  LRESULT OnActivateMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnEditorDone(WPARAM wParam, LPARAM lParam);
  void OnHelpCommand();
  DECLARE_MESSAGE_MAP()

 private:
  void CreateSiteTree(const RECT& area);
  void AddSiteRow(CSiteInfo& site, int index);
  int ServerChildPosition(const CString& serverId);
  int AddServerRow(SiteListServer& server);
  int InsertRow(int position, int level, LPARAM data, const CString (&texts)[4], int picture);
  void SetCell(int row, int column, const CString& text);
  void SelectRow(int row);
  void CheckForChanges();
  void StartTimer();
  void StopTimer();
  void DisableSite(CSiteInfo& site);
  void EnableSite(CSiteInfo* site, int index, SiteRowKind kind);
  void RemoveSite(int index);
  void DeleteLocalFolders(const CSiteInfo& site);
  bool RecycleDraftsOfSite(CSiteInfo& site);

  CSftTree tree_;
  CString listSignature_;
  std::unique_ptr<SiteNameEditor> inlineEditor_;
  int editRow_ = -1;
  int editColumn_ = 0;
  bool renameByCommand_ = false;
  SiteListServer* lastServerDisabledHere_ = nullptr;
  UINT_PTR refreshTimer_ = 0;
};

// Runs the dialog modally; true when it ended with OK.
bool RunManageSitesDialog();
