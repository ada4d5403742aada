// The question the save tracker asks after a template or library item was
// saved: the pages that use it, listed, and whether to update them.
#pragma once

#include <vector>

#include "platform/afx/common_ctrls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class RepelemUpdateDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 20546;
  static constexpr int kPages = 10569;
  static constexpr int kPrompt = 10666;
  static constexpr int kSpacer = 10526;
  // The user cannot make the question smaller than this.
  static constexpr SIZE kSmallest{270, 200};

  // The paths are the caller's and must outlive the dialog.
  RepelemUpdateDialog(const std::vector<CString>& paths, bool librarySaved, bool templateSaved);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnGetMinMaxInfo(WPARAM, LPARAM info);
  DECLARE_MESSAGE_MAP()

 private:
  // The prompt and the list widen with the window, the buttons keep to its
  // right edge.
  void Layout(int width, int height);

  const std::vector<CString>& paths_;
  bool librarySaved_;
  bool templateSaved_;
  CListCtrl pages_;
};
