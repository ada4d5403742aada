// The site window as the site file commands and the transfers reach it:
// the site views over its panes and bar, and its notices of running
// operations. Whoever makes a site window installs them while it lives;
// the program makes none.
#pragma once

#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"

class CSiteFrame;

class SiteFrameViews : public SiteViews {
 public:
  explicit SiteFrameViews(CSiteFrame& frame) : frame_(frame) {}

  bool SiteWindowExists() override { return true; }
  bool IsSiteWindowVisible() override;
  void BringSiteWindowToTop() override;
  void ShowSiteFilesPanel() override;
  bool IsSiteWindowBusy() override;
  void SetSiteWindowBusy(bool busy) override;
  void SetFileTreeRedraw(bool on) override;
  bool ShowsTestingServerFiles() override;
  void ShowLocalView() override;
  void ShowRemoteView() override;
  void ShowCombinedView() override;
  bool SelectInLocalView(const CString& path) override;
  void SelectInFileView(const CString& path) override;
  void SetLocalSelection(const std::vector<CString>& paths, bool inSiteMap) override;
  SiteViewFocus FocusedView() override;
  std::vector<CString> GetSelection(SiteViewFocus view) override;
  int OnLocalFileSaved(LocalFileSavedArgs args) override;
  void ResetSiteMap() override;
  void RefreshPagePane() override;
  void MarkSiteWindowForRefresh() override;

 private:
  CSiteFrame& frame_;
};

// The transfers' notices of a running operation and of a change go to the
// window; null goes back to none.
void InstallSiteFrameNotices(CSiteFrame* frame);
