// One text edited under a numbered title and label, refused by an optional
// validator; and the one-line prompt of scripts.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class DialogEditValue : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 20532;
  static constexpr int kLabel = 10625;
  static constexpr int kValue = 10016;

  using Validator = bool (*)(const CString& value);

  // Without a parent the active window is the parent; out (optional)
  // receives the value on OK; atCursor opens the dialog where the last
  // message was.
  DialogEditValue(UINT titleId, UINT labelId, const CString& initial, Validator validator, CWnd* parent, CString* out,
                  bool atCursor);

  const CString& Value() const { return value_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  CString title_;
  CString label_;
  CString value_;
  Validator validator_;
  CString* out_;
  bool atCursor_;
};

class DialogGenericPrompt : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 20557;
  static constexpr int kLabel = 10798;
  static constexpr int kValue = 10799;

  // An empty title keeps the template's.
  DialogGenericPrompt(CWnd* parent, const CString& title, const CString& label, const CString& value);

  const CString& Value() const { return value_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CString title_;
  CString label_;
  CString value_;
};

// The value dialog with the numbered title and label; IDOK with the edited
// value, else IDCANCEL and the value stays.
int EditNumberedValue(CWnd* owner, int titleId, int labelId, CString& value);
// The script's prompt: true on OK with the typed value.
bool PromptForScriptText(CWnd* owner, const CString& message, CString& value);
