// Before a page is got or put: are its dependent files (its images and the
// other files it refers to) to travel with it? The check box stops the
// question; its click writes the caller's flag at once.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

constexpr UINT kDepFilesTemplate = 324;
constexpr int kDepFilesDontAskId = 10434;
// The page alone; OK takes its dependent files too, Cancel abandons it.
constexpr int kDepFilesPageOnly = 20010;

class CDepFilesDialog : public CorvelDialog {
 public:
  // A null parent means the active window.
  CDepFilesDialog(int* dontAsk, CWnd* parent);

  BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnDontAsk();
  void OnPageOnly();

  DECLARE_MESSAGE_MAP()

 private:
  int* dontAsk_;
};
