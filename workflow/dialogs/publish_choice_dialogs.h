// Two choices the publishing workflow asks for: what to do with a file
// whose name is taken at the target address, and what to do when the
// server copy of a page changed after its draft was taken.
#pragma once

#include "shell/dialogs/editors/helped_dialog.h"

class ReplaceFileOptionDialog : public CorvelHelpedDialog {
 public:
  static constexpr UINT kTemplate = 29090;
  static constexpr int kQuestion = 1171;
  static constexpr int kReplace = 1172;
  static constexpr int kKeep = 1173;

  ReplaceFileOptionDialog(const CString& fileName, CWnd* parent);
  // Whether replacing was chosen at OK.
  bool ReplaceChosen() const { return replace_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString fileName_;
  bool replace_ = false;
};

class TimestampMismatchDialog : public CorvelHelpedDialog {
 public:
  static constexpr UINT kTemplate = 14038;
  static constexpr int kWarning = 11199;
  static constexpr int kOverwrite = 11201;
  static constexpr int kNewPage = 11202;
  enum Result : int { kCancelled = 0, kOverwritePage = 1, kPublishAsNewPage = 2 };

  explicit TimestampMismatchDialog(CWnd* parent);
  void SetDirectEdit(bool directEdit) { directEdit_ = directEdit; }
  // An empty contact text takes the text for sites without one.
  int Run(const CString& administratorContact, const CString& secondText);
  const CString& AdministratorContact() const { return administratorContact_; }
  const CString& SecondText() const { return secondText_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  CString KeyText(const char16_t* key) const;

  int result_ = kCancelled;
  bool directEdit_ = false;
  CString administratorContact_;
  CString secondText_;
};
