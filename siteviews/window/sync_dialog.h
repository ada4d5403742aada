// Asks how to synchronise a site's local and server files before the site
// window's synchronise command runs: the whole site or the selected files,
// the direction, and whether files only on the destination side go. The
// dialog only collects the choices.
#pragma once

#include <functional>
#include <vector>

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CSyncDlg : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 726;
  static constexpr int kScopeCombo = 10266;
  static constexpr int kDirectionCombo = 10267;
  static constexpr int kDeleteOthersCheck = 10308;
  static constexpr int kHelpButton = 57670;
  static constexpr DWORD kHelpTopic = 131798;
  static constexpr UINT kWholeSiteText = 10074;
  static constexpr UINT kSelectedLocalText = 10071;
  static constexpr UINT kSelectedRemoteText = 10073;
  static constexpr UINT kDeleteLocalText = 10070;
  static constexpr UINT kDeleteRemoteText = 10072;

  enum Direction : int { kPut = 0, kGet = 1, kBoth = 2 };

  // siteName names the site the whole-site item stands for.
  CSyncDlg(BOOL fromLocalPane, const CString& siteName, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;

  int wholeSite = 0;
  int deleteOthers = 0;
  // Passed through to the synchronisation unchanged.
  int extra = 1;
  int localPane = 0;
  int direction = kPut;

 protected:
  void OnScopeChanged();
  void OnDirectionChanged();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  void CaptionDeleteCheck(UINT text);

  CString siteName_;
  CComboBox scopeCombo_;
  CComboBox directionCombo_;
};

// The choices the synchronisation starts with.
struct SyncChoice {
  bool wholeSite = false;
  int direction = CSyncDlg::kPut;
  bool deleteOthers = false;
  bool extra = true;
};

// The choices a finished dialog leaves: deleting is off in both directions.
SyncChoice SyncChoiceOf(const CSyncDlg& dialog);

// The site window's synchronise command: asks about the site of the
// selection (the current site, else the site whose local folder holds the
// first selected path, else the site at the current-site index) and, unless cancelled, starts the synchronisation
// with the choices. Nothing without a site. False when nothing started.
using SyncStarter = std::function<void(const SyncChoice& choice)>;
bool RunSynchronizeCommand(BOOL fromLocalPane, const std::vector<CString>& selectedPaths, const SyncStarter& start,
                           CWnd* parent = nullptr);
