// Confirmations and notices the user may switch off: a check box (1002)
// stops the dialog from being shown again, and the answer given then is
// returned at once from that time on. Choices are kept in the settings
// group "Optional Dialog Windows": "<value name>" is "TRUE" once switched
// off, "<value name>_Value" the remembered answer (missing: OK).
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class StoredURLObject;

constexpr int kOptionalMessageId = 1000;
constexpr int kDoNotShowAgainId = 1002;
constexpr int kOptionalPictureId = 10101;
constexpr const char16_t* kOptionalDialogsGroup = u"Optional Dialog Windows";

class CorvelOptionalDialog : public CorvelDialog {
 public:
  // Empty button texts keep the template's; a Cancel text also shows the
  // Cancel button. An icon id or picture id of -1 shows none. Without
  // registry the dialog always shows and never stores a choice.
  CorvelOptionalDialog(const CString& valueName, const CString& message, const CString& okText,
                       const CString& cancelText, UINT templateId, CWnd* parent, BOOL rememberAnswer = FALSE,
                       BOOL registryEnabled = TRUE, int iconId = -1, int pictureId = -1);
  // The button texts as numbered texts (0: empty).
  CorvelOptionalDialog(const CString& valueName, const CString& message, UINT okTextId, UINT cancelTextId,
                       UINT templateId, CWnd* parent, BOOL rememberAnswer = FALSE, BOOL registryEnabled = TRUE,
                       int iconId = -1, int pictureId = -1);
  ~CorvelOptionalDialog() override;

  // IDOK or IDCANCEL; the remembered answer, unseen, when switched off or
  // in a recorded test run.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;

  BOOL DoNotShowAgain() const { return doNotShowAgain_; }
  BOOL RememberedAnswer() const { return rememberedAnswer_; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  // Whether the dialog answers without being shown.
  bool AnswersUnseen() const;
  // Stores the switched-off mark and the answer.
  void StoreChoice(bool answer) const;
  virtual void OnDoNotShowAgain();
  void OnPaint() override;

  CString valueName_;
  CString okText_;
  CString cancelText_;
  int doNotShowAgain_ = FALSE;
  BOOL rememberedAnswer_ = TRUE;
  BOOL rememberAnswer_ = FALSE;
  BOOL registryEnabled_ = TRUE;
  CString message_;
  CStatic picture_;
  int iconId_ = -1;
  int pictureId_ = -1;
  StoredURLObject* pictureObject_ = nullptr;
  HICON icon_ = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  void LoadChoice();
  void ShowPicture();
};
