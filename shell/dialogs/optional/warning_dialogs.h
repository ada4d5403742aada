// The three forms of optional dialog used across the program: a notice
// that shrinks around its message, a Yes/No question whose Yes or No is
// remembered, and a notice with a Help button.
#pragma once

#include "shell/dialogs/optional/optional_dialog.h"

class CorvelWarningDialog : public CorvelOptionalDialog {
 public:
  // Always kept in the settings. With fitTheMessage the dialog shrinks
  // around its message when it starts.
  CorvelWarningDialog(const CString& valueName, const CString& message, const CString& okText,
                      const CString& cancelText, UINT templateId, CWnd* parent, BOOL fitTheMessage = FALSE,
                      BOOL rememberAnswer = FALSE, int iconId = -1, int pictureId = -1);
  CorvelWarningDialog(const CString& valueName, const CString& message, UINT okTextId, UINT cancelTextId,
                      UINT templateId, CWnd* parent, BOOL fitTheMessage = FALSE, BOOL rememberAnswer = FALSE,
                      int iconId = -1, int pictureId = -1);

  BOOL OnInitDialog() override;

  // The most the dialog shrinks, in pixels.
  static constexpr int kMaxWidthSlack = 100;
  static constexpr int kMaxHeightSlack = 20;

 private:
  void FitMessage();

  BOOL fitTheMessage_ = FALSE;
};

// Answers IDYES or IDNO (IDCANCEL when closed from the title bar, which
// stores nothing). The template's Cancel button becomes No.
class CorvelYesNoWarningDialog : public CorvelWarningDialog {
 public:
  // With noIsFinal, No cannot be pressed while the box is ticked: only Yes
  // may be remembered.
  CorvelYesNoWarningDialog(const CString& valueName, const CString& message, const CString& yesText,
                           const CString& noText, UINT templateId, CWnd* parent, BOOL rememberAnswer = FALSE,
                           int iconId = -1, int pictureId = -1, BOOL noIsFinal = FALSE);

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnDoNotShowAgain() override;
  void OnNo();

  DECLARE_MESSAGE_MAP()

 private:
  BOOL noIsFinal_ = FALSE;
  CButton noButton_;
};

class CorvelWarningHelpDialog : public CorvelWarningDialog {
 public:
  CorvelWarningHelpDialog(const CString& valueName, const CString& message, const CString& okText,
                          const CString& cancelText, UINT templateId, CWnd* parent, BOOL rememberAnswer,
                          BOOL registryEnabled, int iconId, int pictureId, int helpTopic);

  // Help topics of these dialogs are numbered from here.
  static constexpr DWORD kHelpTopicBase = 0x40000;

 protected:
  void OnHelp();
  LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  int helpTopic_ = 0;
};
