// Asked before a layout table needs a spacer image: create one, use an
// existing image, or (inside a layout table, after a confirmation) do
// without.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kSpacerImagePromptTemplate = 20559;
constexpr int kSpacerImageMessage = 10673;
constexpr int kSpacerImageCreateRadio = 10604;
constexpr int kSpacerImageExistingRadio = 10605;
constexpr int kSpacerImageWithoutRadio = 10606;

class SpacerImagePromptDialog : public CorvelDialog {
 public:
  // A null parent means the active window.
  SpacerImagePromptDialog(CWnd* parent, bool inLayoutTable);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // 0 create, 1 an existing image, 2 without; set by OK.
  int choice = 0;

 protected:
  void OnHelp();

  DECLARE_MESSAGE_MAP()

 private:
  bool inLayoutTable_;
};
