// The site update dialog: where to look (the whole site, the files that use
// a template or library item, the saved files), which kinds to update, and
// the log of the walk it runs in idle time. One at a time in the program.
#pragma once

#include <vector>

#include "foundation/support/idle_handler.h"
#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "templates/update/update_site_engine.h"

struct IdleNode;

class CUpdateSiteDialog : public CorvelDialog, public IdleHandler, public UpdateSiteLog {
 public:
  static constexpr UINT kTemplate = 339;
  static constexpr int kLookIn = 10269;
  static constexpr int kItems = 1033;
  static constexpr int kSavedNames = 10673;
  static constexpr int kLibraryItems = 10611;
  static constexpr int kTemplates = 10580;
  static constexpr int kShowLog = 1040;
  static constexpr int kLog = 10462;
  static constexpr int kStatus = 10460;
  static constexpr int kHelp = 57670;

  enum LookIn : int { kWholeSite = 0, kUsersOfItem = 1, kSavedFiles = 2 };

  CUpdateSiteDialog(const CString& siteRoot, const std::vector<CString>* savedFiles);
  ~CUpdateSiteDialog() override;

  // The one dialog, or null.
  static CUpdateSiteDialog* Current();

  void SetSavedFiles(const std::vector<CString>& files);
  // The saved files walked at once (look-in 1 for templates and library
  // items, else 2).
  void UpdateFiles(const std::vector<CString>& files);
  void SetKinds(int kinds);
  // The site the dialog offers and names its files from. Not while running.
  void SetSiteRoot(const CString& siteRoot);
  // The sites or items offered, read again; the choice kept when it is
  // still there. Not while running.
  void RefreshLists();
  bool IsRunning() const { return running_; }
  UpdateSiteEngine& Engine() { return engine_; }

  BOOL OnIdle(LONG count) override;
  void AppendLog(const CString& text) override;
  void ShowStatus(const CString& text) override;
  CString DisplayPath(const CString& path) const override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void OnLookInChanged();
  void OnItemChanged();
  void OnKindClicked();
  void OnShowLogClicked();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  void FillItemList();
  void UpdateControls();
  void ResetStartButton();
  void StartRun();
  void StartServerWalk(int lookIn, const CString& chosenItem);
  void Finish(int messageId);
  void SetIdleAwake(bool awake);

  bool initialised_ = false;
  bool running_ = false;
  bool noItems_ = true;
  int fullHeight_ = 0;
  int collapsedHeight_ = 0;
  long long startTime_ = 0;
  CString siteRoot_;
  std::vector<CString> savedFiles_;
  CString savedNames_;
  int savedCount_ = 0;
  bool thirdLookIn_ = true;
  bool anyTemplate_ = false;
  bool everyTemplate_ = false;
  bool showLog_ = true;
  UpdateSiteEngine engine_;
  IdleNode* idleNode_ = nullptr;
  CComboBox lookIn_;
  CComboBox items_;
  CEdit log_;
};

// The entry points: the dialog for a site (kinds 8 library items, 0x20
// templates), the dialog with saved files, and its state.
void OpenUpdatePagesDialog(const CString& siteRoot, int kinds);
void OpenUpdateDialogWithFiles(const std::vector<CString>& savedFiles, int kinds);
bool IsUpdateRunning();
void CloseUpdatePagesDialog();
// The site list changed: the dialog offers the sites as they are now, and
// the HTML styles panel follows the active page's site.
void OnSiteListChanged();
