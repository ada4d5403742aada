// The site definition's local folder page: the site's name, its local root
// folder, the default images folder, the web address of the site root and
// the local file cache's two flags. The name and the local root are
// checked here.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/transparent_checkbox.h"
#include "siteviews/shared/definition/site_edit_page.h"

constexpr UINT kLocalFolderPageTemplate = 680;
constexpr int kSiteNameEdit = 10632;
constexpr int kLocalRootEdit = 10316;
constexpr int kImagesFolderEdit = 10317;
constexpr int kBrowseLocalRootButton = 10050;
constexpr int kBrowseImagesButton = 10051;
constexpr int kUseCacheBox = 10662;
constexpr int kRefreshLocalBox = 10602;
constexpr int kWebAddressEdit = 10633;
// Empty local root, empty name, images folder outside the local root, and
// the two pickers' titles (site name).
constexpr int kEmptyLocalRootText = 7167;
constexpr int kEmptySiteNameText = 7168;
constexpr int kImagesOutsideRootText = 7294;
constexpr int kImagesPickerTitleText = 7308;
constexpr int kLocalRootPickerTitleText = 7309;

class SiteEditPageLocal : public SiteEditPage {
 public:
  explicit SiteEditPageLocal(SiteEditSheet& sheet);

  void LoadFromSite() override;
  bool SaveToSite() override;
  // Whether path lies in the working copy's local root folder, which must
  // exist.
  bool IsInsideLocalRoot(const CString& path) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PrepareControls() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSetFocus(CWnd* oldFocus) override;

  DECLARE_MESSAGE_MAP()

 private:
  void OnImagesFolderEdited();
  void OnBrowseLocalRoot();
  void OnBrowseImagesFolder();

  CEdit nameEdit_;
  CEdit localRootEdit_;
  CEdit imagesEdit_;
  CEdit addressEdit_;
  CButtonBitmapMasked browseRoot_;
  CButtonBitmapMasked browseImages_;
  CTransparentCheckbox cacheBox_;
  CTransparentCheckbox refreshBox_;

  CString name_;
  CString localRoot_;
  CString imagesFolder_;
  CString webAddress_;
  int useCache_ = TRUE;
  int refreshAutomatically_ = TRUE;
  int siteIndex_;
};
