// A connection problem told in a short text, with the details shown or
// hidden by the details button. Kind 4 asks a question: OK and Cancel
// become Yes and No.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class CZConnectionErrorDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14043;
  static constexpr int kDetailsButtonId = 4;
  static constexpr int kHelpId = 57670;
  static constexpr int kMessageId = 11222;
  static constexpr int kDetailsId = 11223;
  static constexpr int kSeparatorId = 11142;
  static constexpr int kQuestionKind = 4;

  // A null parent: the main frame.
  CZConnectionErrorDialog(CWnd* parent, const CString& message, const CString& details, int kind);

  BOOL OnInitDialog() override;
  bool DetailsShown() const { return detailsShown_; }

 protected:
  void OnDetails();
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  void Collapse();
  void Expand();
  // The buttons in a row at top; the dialog ends a margin below them.
  void PlaceButtons(int top);
  void EndCaptionWith(const char16_t* mark);

  CString message_;
  CString details_;
  int kind_;
  bool detailsShown_ = false;
};
