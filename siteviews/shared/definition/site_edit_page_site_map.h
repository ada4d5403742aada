// The site definition's site map page: the home page the map is drawn
// from, the map's columns and their width, how it labels pages and which
// files it shows. A home page that does not exist yet may be created here.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/transparent_checkbox.h"
#include "siteviews/shared/definition/site_edit_page.h"

constexpr UINT kSiteMapPageTemplate = 20535;
constexpr int kSiteMapBrowseButton = 10050;
constexpr int kSiteMapDependentBox = 10309;
constexpr int kSiteMapHiddenBox = 10308;
constexpr int kSiteMapColumnsEdit = 10315;
constexpr int kSiteMapWidthEdit = 10317;
constexpr int kSiteMapHomePageEdit = 10316;
constexpr int kSiteMapFileNamesChoice = 10569;
constexpr int kSiteMapPageTitlesChoice = 10570;
// The site window's command that lists the local files anew.
constexpr UINT kRefreshLocalFilesCommand = 40028;
// Create the missing home page (file name)? It could not be created (file
// name, code). The home page lies outside the local root. The picker's
// title and its filter's description.
constexpr int kCreateHomePageText = 7070;
constexpr int kHomePageNotCreatedText = 7094;
constexpr int kHomePageNotInRootText = 7132;
constexpr int kHomePagePickerTitleText = 7159;
constexpr int kAllFilesFilterText = 61442;

class SiteEditPageSiteMap : public SiteEditPage {
 public:
  explicit SiteEditPageSiteMap(SiteEditSheet& sheet);

  void LoadFromSite() override;
  bool SaveToSite() override;
  // Whether the home page may be kept: an empty one may, a bare file name
  // is taken in the local root, and a missing file is created when the
  // user agrees.
  bool CheckHomePageFile();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PrepareControls() override;
  // Offers the site's default page once, when no home page is set.
  BOOL CanActivate() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void WarnIfOutsideRoot() const;
  void ChooseLabels(bool pageTitles);
  void OnBrowse();

  CButton browseButton_;
  CTransparentCheckbox dependentBox_;
  CTransparentCheckbox hiddenBox_;

  int columns_ = 200;
  int columnWidth_ = 125;
  int loadedColumnWidth_ = 125;
  int showPageTitles_ = FALSE;
  int showFileNames_ = TRUE;
  int showDependentFiles_ = FALSE;
  int showHiddenFiles_ = FALSE;
  CString homePage_;
  bool firstActivation_ = false;
};
