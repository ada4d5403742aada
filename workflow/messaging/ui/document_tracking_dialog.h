// The history of one draft: each time it was sent, by whom and when, and
// for the selected send its comment and recipients. Reads the draft's
// metadata and changes nothing.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"
#include "workflow/messaging/draft_metadata_message.h"

class CSiteInfo;

class DocumentTrackingDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14010;
  static constexpr int kPlaceholderId = 10726;
  static constexpr int kCommentId = 10315;
  static constexpr int kRecipientsId = 10316;
  static constexpr int kHistoryLabelId = 1015;
  static constexpr int kHelpId = 9;
  static constexpr DWORD kHelpContext = 145082;

  DocumentTrackingDialog(const QVMessageQLWIPMetaData& message, CWnd* parent);

  BOOL OnInitDialog() override;
  // The comment and the recipients read as text on paper, not as greyed
  // boxes.
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;

 protected:
  void ShowRow(int row);
  void OnSelectionChanged(NMHDR* header, LRESULT* outcome);
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  CString UserName(const CString& userId, bool idWhenUnknown) const;

  const QVMessageQLWIPMetaData& message_;
  CSiteInfo* site_ = nullptr;
  HWND list_ = nullptr;
};

// The tracking dialog of the draft at the address, run modally; nothing
// when the draft has no metadata or no sends.
void ShowDocumentTracking(const CString& address);
