// A yes/no question about one file of a batch whose answer may apply to
// the rest of the batch. For a single file the to-all buttons go and the
// remaining buttons close up. The result is the id of the button pressed.
#pragma once

#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "platform/dlg/afx_dialog.h"

// What the transfer code and the site file views say about the batch under
// way; unset answers mean no batch and no selection.
struct BatchFileState {
  int (*batchCount)() = nullptr;
  bool (*singleFileTransfer)() = nullptr;
  // The focused site file view has exactly one item selected, and it is a
  // file.
  // Left empty by the program: it makes no site window.
  bool (*focusedViewHasOneFile)() = nullptr;
};
BatchFileState& GetBatchFileState();

class CYesToAllDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 343;
  static constexpr int kMessageId = 10469;
  static constexpr int kCheckId = 10308;

  CYesToAllDlg(const CString& message, BOOL allowCancel, BOOL notSingle, CWnd* parent, BOOL showCheckBox, BOOL single);

  CString message;
  BOOL notSingle;
  BOOL allowCancel;
  BOOL joinLines = TRUE;
  BOOL checkValue = TRUE;
  BOOL showCheckBox;
  CString checkBoxText;
  BOOL single;

  bool IsSingleFile() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The transfers' question, asked with this dialog: its to-all buttons are
// offered while a yes-to-all scope is open, else as the batch state says.
class YesToAllDialogQuestion : public YesToAllQuestion {
 public:
  int Ask(const CString& text, bool offerToAll) override;
};

// Moves a child control into the place another one holds (both by id).
void MoveControlToPlaceOf(CWnd& dialog, int id, const RECT& place);
RECT ControlPlace(CWnd& dialog, int id);
