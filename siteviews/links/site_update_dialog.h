// The update-links dialog: after files of a site moved (or when one link
// target is changed site-wide) it lists the files whose links lead to the
// moved files and, on the user's word, rewrites them, bringing the site's
// cache up to date first when it must; the files it could not change are
// reported at the end. Modal when the user is asked, or shown without
// questions while a silent update runs.
#pragma once

#include <memory>

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "platform/afx/common_ctrls.h"
#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "siteviews/links/moved_links_update.h"

class SiteMgr;

struct SiteUpdateRequest {
  SiteMgr* manager = nullptr;
  const CStringArray* oldPaths = nullptr;
  const CStringArray* newPaths = nullptr;
  bool prompt = false;
  bool fixMovedPages = false;
  bool refreshIncoming = false;
};

class SiteUpdateDialog : public CorvelDialog, private MovedLinksProgress {
 public:
  static constexpr UINT kTemplate = 20538;
  static constexpr int kUpdateButton = 10664;
  static constexpr int kMessage = 10666;
  static constexpr int kStatus = 10582;
  static constexpr int kProgress = 1042;
  static constexpr int kFileList = 10569;
  static constexpr int kFrame = 10526;
  static constexpr int kHelpButton = 9;

  // 0 nothing to show, 1 the file list, 2 the cache must be read first.
  enum State { kNothingToShow = 0, kShowFiles = 1, kUpdateCacheFirst = 2 };

  explicit SiteUpdateDialog(const SiteUpdateRequest& request);
  ~SiteUpdateDialog() override;

  bool HasWork();
  INT_PTR DoModal() override;
  // Modeless, without a parent, shown.
  bool CreateShown();
  bool UpdateCacheAndList();
  bool RunUpdate();

  int GetState() const { return state_; }
  const MovedLinksUpdate& Work() const { return work_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  void OnUpdateButton();
  void OnHelpButton();
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnGetMinMaxInfo(WPARAM, LPARAM info);

  DECLARE_MESSAGE_MAP()

 private:
  void SetState(int state);
  void LayOut();
  void FillFileList();
  bool UpdateCache();
  void ShowReport();
  void EndAs(int result);
  // MovedLinksProgress
  void SetStatus(const CString& text) override;
  void SetRange(int upper) override;
  void Step() override;
  bool PumpAndCheckCancel() override;

  MovedLinksUpdate work_;
  bool prompt_;
  bool refreshIncoming_;
  bool modal_ = false;
  int state_ = kNothingToShow;
  bool busy_ = false;
  bool cancelled_ = false;
  CButton updateButton_;
  CButton cancelButton_;
  CStatic message_;
  CStatic status_;
  CProgressCtrl progress_;
  CListCtrl fileList_;
};

// The dialog as the site cache drives it after a move.
class SiteUpdateRun final : public LinkUpdateRun {
 public:
  explicit SiteUpdateRun(const SiteUpdateRequest& request) : dialog_(request) {}
  bool Prepare() override { return dialog_.HasWork(); }
  bool RunModal() override { return dialog_.DoModal() == IDOK; }
  bool Create() override { return dialog_.CreateShown(); }
  bool BuildCache() override { return dialog_.UpdateCacheAndList(); }
  bool RunUpdate() override { return dialog_.RunUpdate(); }
  void DestroyWindow() override { dialog_.DestroyWindow(); }

 private:
  SiteUpdateDialog dialog_;
};
