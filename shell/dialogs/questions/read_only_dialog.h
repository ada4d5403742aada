// The question asked when a file to be changed is read-only. Its buttons end
// it with their own ids (Cancel with IDCANCEL); the callers give them their
// meaning. The template with answers for all files also labels its second
// choice.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kReadOnlyOneFileTemplate = 20547;
constexpr UINT kReadOnlyManyFilesTemplate = 20549;
constexpr int kReadOnlyFileNameText = 10692;
constexpr int kReadOnlyFirstChoice = 32900;
constexpr int kReadOnlyMiddleChoice = 32901;
constexpr int kReadOnlyLastChoice = 32902;

class CReadOnlyDlg : public CorvelDialog {
 public:
  // The site flag is the callers' and changes nothing here; a null parent
  // means the active window. Without choices the labelled buttons hide.
  CReadOnlyDlg(UINT templateId, const CString& fileName, bool inSite, CWnd* parent, bool showChoices);

  BOOL OnInitDialog() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString fileName_;
  UINT templateId_;
  bool showChoices_;
};
