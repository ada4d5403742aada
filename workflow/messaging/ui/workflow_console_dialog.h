// The administrator's console of every draft travelling through the review
// workflow on the sites he administers: one row per draft, the selected
// draft's last comment, and viewing, reassigning and ending drafts.
#pragma once

#include <memory>
#include <vector>

#include "shell/dialogs/base/corvel_dialog.h"
#include "workflow/messaging/ui/workflow_console_rows.h"

class GlobalWorkflowTrackingDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 28043;
  static constexpr int kPlaceholderId = 10962;
  static constexpr int kListId = 100;
  static constexpr int kRefreshId = 10279;
  static constexpr int kChangeOwnerId = 1049;
  static constexpr int kDeleteWorkflowId = 1050;
  static constexpr int kViewDraftId = 10050;
  static constexpr int kCommentId = 1051;
  static constexpr int kCommentLabelId = 1052;
  static constexpr int kMinWidth = 350;
  static constexpr int kMinHeight = 450;
  static constexpr int kHelpId = 9;
  static constexpr DWORD kHelpContext = 159115;

  explicit GlobalWorkflowTrackingDialog(CWnd* parent);

  BOOL OnInitDialog() override;
  const std::vector<WorkflowConsoleRow>& Rows() const { return rows_; }

 protected:
  void OnRefresh();
  void OnChangeOwner();
  void OnDeleteWorkflow();
  void OnViewDraft();
  void OnHelp();
  void OnSelectionChanged();
  void OnListChanged(NMHDR* header, LRESULT* outcome);
  void OnSortChanged(NMHDR* header, LRESULT* outcome);
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnSizing(WPARAM edge, LPARAM rect);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadSites();
  void BuildRows();
  std::vector<WorkflowConsoleRow*> SelectedRows();
  // The distances the layout keeps, read off the template's places.
  void CaptureMargins();
  RECT ItemRect(int id) const;
  void MoveItem(int id, const RECT& place);

  std::vector<std::unique_ptr<GlobalWorkflowSiteData>> sites_;
  bool sitesLoaded_ = false;
  int sortColumn_ = kWorkflowSortByAddress;
  std::vector<WorkflowConsoleRow> rows_;
  HWND list_ = nullptr;
  // From the client's right and bottom: the list's edges, the Close
  // button's, the comment box's and the bottoms of Help and the label.
  SIZE listMargins_{};
  SIZE closeMargins_{};
  SIZE commentMargins_{};
  int helpBottom_ = 0;
  int labelBottom_ = 0;
  bool laidOut_ = false;
};

// What the console cannot do by itself: the browser dialog that shows a
// draft, made by the embedded browser's owner.
struct WorkflowConsoleNeighbours {
  void (*viewDraft)(CWnd* parent, const CString& title, const CString& description, const CString& address) = nullptr;
};
WorkflowConsoleNeighbours& GetWorkflowConsoleNeighbours();

// Runs the console modally, then brings the active window's workspace up
// to date with what the console changed.
void OpenWorkflowConsole();
